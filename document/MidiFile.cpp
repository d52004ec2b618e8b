/*
 * Encodes a song as a Standard MIDI File of three tracks: a conductor with tempo, metre and key,
 * then the melody with its lyrics, then the chords. CollectPieceEvents supplies events at absolute
 * ticks; one TrackWriter per track turns them into delta times and buffers the bytes until
 * AppendTo adds the finished track to the file. The tempo event and the header both use
 * MidiFileDivision, and playback speed is right only while they agree.
 */
#include "document/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "engine/PieceTimeline.h"
#include "engine/TimedEvents.h"

namespace sonvale {
namespace {

constexpr std::int64_t kMaxQuarterMicroseconds = 0xFFFFFF;

// Sharps (positive) or flats (negative) of the major key on each semitone above C.
constexpr std::int8_t kKeySignatures[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};

class TrackWriter {
  public:
    void Meta(std::int64_t tick, std::uint8_t type, std::string_view data) {
        Delta(tick);
        bytes_.push_back(0xFF);
        bytes_.push_back(type);
        VariableLength(data.size());
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    void Event(const TimedEvent& event) {
        Delta(event.tick);
        bytes_.push_back(event.status);
        bytes_.push_back(event.data1);
        if ((event.status & 0xF0) != 0xC0) {
            bytes_.push_back(event.data2);
        }
    }

    // Call once, after the last event: the end marker must be in bytes_ before its size is written
    // as the chunk length.
    void AppendTo(std::vector<std::uint8_t>& file, std::int64_t endTick) {
        Meta(endTick, 0x2F, {});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        BigEndian(file, bytes_.size(), 4);
        file.insert(file.end(), bytes_.begin(), bytes_.end());
    }

    static void BigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

  private:
    // A tick before last_ gets delta 0 and last_ stays put, so later events keep their time: ticks
    // 10, 8, 12 give 10, 0, 2.
    void Delta(std::int64_t tick) {
        VariableLength(static_cast<std::uint64_t>(std::max<std::int64_t>(tick - last_, 0)));
        last_ = std::max(last_, tick);
    }

    // Seven bits a byte, high group first, the top bit set on all but the last: 200 becomes 0x81
    // 0x48. Zero still yields one byte.
    void VariableLength(std::uint64_t value) {
        std::uint8_t groups[10];
        int count = 0;
        do {
            groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        while (count > 1) {
            bytes_.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
        }
        bytes_.push_back(groups[0]);
    }

    std::vector<std::uint8_t> bytes_;
    std::int64_t last_ = 0;
};

std::string TempoBytes(const Song& song) {
    const double perQuarter =
        1.0e6 * UnitSecondsAtTempoOne(song) * MidiFileDivision(song) / std::max(song.tempo, 1);
    const auto micros =
        std::clamp<std::int64_t>(std::llround(perQuarter), 1, kMaxQuarterMicroseconds);
    return {static_cast<char>(micros >> 16), static_cast<char>(micros >> 8),
            static_cast<char>(micros)};
}

}  // namespace

// The coarser division below tempo 4 keeps division over tempo at 5 or less (1 for singing), as in
// 20/4 and 5/1. That bounds the quarter length TempoBytes has to fit in three bytes.
std::uint16_t MidiFileDivision(const Song& song) {
    if (song.style == SongStyle::kSinging) {
        return song.tempo >= 4 ? 4 : 1;
    }
    return song.tempo >= 4 ? 20 : 5;
}

std::vector<std::uint8_t> EncodeMidiFile(const Song& song, std::uint8_t melodyProgram,
                                         std::span<const std::string> lyrics) {
    const PieceEvents piece = CollectPieceEvents(song, melodyProgram);

    TrackWriter conductor;
    conductor.Meta(0, 0x03, "Sonvale");
    conductor.Meta(0, 0x51, TempoBytes(song));
    if (song.style == SongStyle::kSinging && song.beatsPerBar > 0 && song.beatsPerBar < 128) {
        // beatsPerBar quarters a bar, a click a quarter, 8 thirty-seconds a quarter.
        const char metre[4] = {static_cast<char>(song.beatsPerBar), 2, 24, 8};
        conductor.Meta(0, 0x58, std::string_view(metre, 4));
    }
    // The range check guards the table index; any other offset writes no key. Offset 3 gives -3,
    // three flats.
    if (song.keyOffset >= 0 && song.keyOffset < 12) {
        const char signature[2] = {static_cast<char>(kKeySignatures[song.keyOffset]), 0};
        conductor.Meta(0, 0x59, std::string_view(signature, 2));
    }
    TrackWriter melody;
    melody.Meta(0, 0x03, "旋律");
    for (const TimedEvent& event : piece.melody) {
        const auto note = static_cast<std::size_t>(event.note);
        // The lyric shares its event's tick, so the event follows with delta 0. Notes beyond the
        // end of lyrics go without one.
        if (event.note >= 0 && note < lyrics.size() && !lyrics[note].empty()) {
            melody.Meta(event.tick, 0x05, lyrics[note]);
        }
        melody.Event(event);
    }
    TrackWriter chords;
    chords.Meta(0, 0x03, "和弦");
    for (const TimedEvent& event : piece.chords) {
        chords.Event(event);
    }

    // The final 3 is the track count and must match the AppendTo calls below.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3};
    TrackWriter::BigEndian(file, MidiFileDivision(song), 2);
    conductor.AppendTo(file, piece.length);
    melody.AppendTo(file, piece.length);
    chords.AppendTo(file, piece.length);
    return file;
}

}  // namespace sonvale
