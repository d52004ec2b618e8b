#include "document/MidiLyrics.h"

#include <cstddef>

#include "document/MidiFile.h"

namespace sonvale {
namespace {

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

void PutVariableLength(std::vector<std::uint8_t>& out, std::uint64_t value) {
    std::uint8_t groups[10];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

// Reads a variable-length number; false past `end` or beyond four bytes.
bool GetVariableLength(const std::vector<std::uint8_t>& bytes, std::size_t& at, std::size_t end,
                       std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 4 && at < end; ++i) {
        const std::uint8_t b = bytes[at++];
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

// The melody track's events again, with a lyric before every note-on; false
// when the track cannot be read as EncodeMidiFile writes it.
bool RewriteTrack(const std::vector<std::uint8_t>& midi, std::size_t begin, std::size_t end,
                  const std::vector<std::string>& syllables, std::vector<std::uint8_t>& out) {
    std::size_t at = begin;
    std::size_t next = 0;
    std::uint8_t running = 0;
    while (at < end) {
        std::uint64_t delta = 0;
        if (!GetVariableLength(midi, at, end, delta) || at >= end) {
            return false;
        }
        const std::size_t eventStart = at;
        std::uint8_t status = midi[at];
        if (status >= 0x80) {
            ++at;
        } else if (running == 0) {
            return false;
        } else {
            status = running;
        }
        std::size_t length = 0;
        if (status >= 0xF0) {
            running = 0;  // meta and system events end running status
        }
        if (status == 0xFF) {
            if (at >= end) {
                return false;
            }
            ++at;  // the meta type
            std::uint64_t size = 0;
            if (!GetVariableLength(midi, at, end, size) || size > end - at) {
                return false;
            }
            length = static_cast<std::size_t>(size);
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint64_t size = 0;
            if (!GetVariableLength(midi, at, end, size) || size > end - at) {
                return false;
            }
            length = static_cast<std::size_t>(size);
        } else {
            running = status;
            length = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (length > end - at) {
                return false;
            }
        }
        const bool noteOn = (status & 0xF0) == 0x90 && length == 2 && midi[at + 1] != 0;
        if (noteOn && next < syllables.size()) {
            const std::string& text = syllables[next++];
            if (!text.empty()) {
                PutVariableLength(out, delta);
                out.push_back(0xFF);
                out.push_back(0x05);
                PutVariableLength(out, text.size());
                out.insert(out.end(), text.begin(), text.end());
                delta = 0;
            }
            // The lyric broke any running status; the note says its own.
            PutVariableLength(out, delta);
            out.push_back(status);
            out.insert(out.end(), midi.begin() + static_cast<std::ptrdiff_t>(at),
                       midi.begin() + static_cast<std::ptrdiff_t>(at + length));
        } else {
            PutVariableLength(out, delta);
            if (midi[eventStart] < 0x80) {
                out.push_back(status);  // after a lyric, running status must be restated
            }
            out.insert(out.end(), midi.begin() + static_cast<std::ptrdiff_t>(eventStart),
                       midi.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        at += length;
    }
    return true;
}

}  // namespace

std::vector<std::string> SungSyllables(const Song& song, const SongPoem& poem) {
    std::vector<std::string> syllables;
    for (int s = 0; s < song.sectionCount && s < kMaxSections; ++s) {
        for (int l = 0; l < song.lineCount[s] && l < kMaxLines; ++l) {
            const int k = song.noteCount[s][l];
            for (int n = k - 1; n >= 0; --n) {
                if (n >= kMaxNotes) {
                    continue;
                }
                std::string text;
                const auto si = static_cast<std::size_t>(s);
                const auto li = static_cast<std::size_t>(l);
                const auto i = static_cast<std::size_t>(k - 1 - n);
                if (si < poem.sections.size() && li < poem.sections[si].lines.size() &&
                    i < poem.sections[si].lines[li].chars.size()) {
                    text = poem.sections[si].lines[li].chars[i].text;
                }
                syllables.push_back(std::move(text));
            }
        }
    }
    return syllables;
}

std::vector<std::uint8_t> AddMidiLyrics(const std::vector<std::uint8_t>& midi, const Song& song,
                                        const SongPoem& poem) {
    if (poem.empty() || midi.size() < 14) {
        return midi;
    }
    const std::vector<std::string> syllables = SungSyllables(song, poem);
    std::size_t at = 8 + BigEndian(midi, 4);  // past the header chunk
    for (int track = 0; at + 8 <= midi.size(); ++track) {
        const std::size_t length = BigEndian(midi, at + 4);
        const std::size_t begin = at + 8;
        if (length > midi.size() - begin) {
            return midi;
        }
        if (track == 1) {
            std::vector<std::uint8_t> out(midi.begin(),
                                          midi.begin() + static_cast<std::ptrdiff_t>(begin));
            if (!RewriteTrack(midi, begin, begin + length, syllables, out)) {
                return midi;
            }
            PutBigEndian(out, at + 4, static_cast<std::uint32_t>(out.size() - begin));
            out.insert(out.end(), midi.begin() + static_cast<std::ptrdiff_t>(begin + length),
                       midi.end());
            return out;
        }
        at = begin + length;
    }
    return midi;
}

std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram) {
    return AddMidiLyrics(EncodeMidiFile(song, melodyProgram), song, poem);
}

}  // namespace sonvale
