/*
 * Checks that the MIDI export with lyrics adds the poem's characters to the melody track and
 * otherwise matches the plain export. Each test composes a piece from the poem, encodes it, and
 * reads tracks back with ReadTrack, which is written separately from the encoder. Lyric events are
 * then picked out by their bytes, FF 05, and compared with characters gathered by walking the
 * song. That walk counts note slots downwards, because the highest slot of a line sounds first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/MidiFile.h"
#include "document/MidiLyrics.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "score/Text.h"
#include "tests/score/HostileTexts.h"

namespace sonvale {
namespace {

// Two sections: a couplet of five and seven characters, then one line of 13.
SongPoem Poem() {
    const std::vector<std::vector<std::string>> sections = {{"白日依山尽", "黄河入海流向东"},
                                                            {"一二三四五六七八九十百千万"}};
    SongPoem poem;
    poem.form = 7;
    for (const auto& lines : sections) {
        SongPoemSection& section = poem.sections.emplace_back();
        for (const std::string& text : lines) {
            PoemVerse& verse = section.lines.emplace_back();
            // Steps by three because each of these characters takes three bytes in UTF-8; a
            // character of another width would be cut apart.
            for (std::size_t i = 0; i < text.size(); i += 3) {
                verse.chars.push_back({.text = text.substr(i, 3), .tone = Tone::Oblique});
            }
        }
    }
    return poem;
}

// The length of a meta event is not kept, so bytes[1] is its type and its text starts at index 2.
struct TrackEvent {
    std::uint64_t tick;
    std::vector<std::uint8_t> bytes;  // status and data, or FF type and data
};

// An independent reading of one track of a Standard MIDI File.
std::vector<TrackEvent> ReadTrack(const std::vector<std::uint8_t>& midi, int wanted) {
    // Offsets are not checked, so the input has to be a whole file with more than `wanted` tracks.
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v = v << 8 | midi[at + static_cast<std::size_t>(i)];
        }
        return v;
    };
    std::size_t at = 14;
    // Jumps over the earlier tracks by their stored lengths, without reading their events.
    for (int track = 0; track < wanted; ++track) {
        at += 8 + be(at + 4, 4);
    }
    const std::size_t end = at + 8 + be(at + 4, 4);
    at += 8;
    std::vector<TrackEvent> events;
    std::uint64_t tick = 0;
    // Serves both for deltas and for meta lengths, so texts longer than 127 bytes are read
    // correctly too. 83 00 reads as 3 << 7 = 384.
    auto vlq = [&] {
        std::uint64_t v = 0;
        std::uint8_t b = 0;
        do {
            b = midi[at++];
            v = v << 7 | (b & 0x7Fu);
        } while ((b & 0x80) != 0);
        return v;
    };
    while (at < end) {
        tick += vlq();
        TrackEvent e{tick, {}};
        const std::uint8_t status = midi[at++];
        e.bytes.push_back(status);
        std::size_t n = 0;
        if (status == 0xFF) {
            e.bytes.push_back(midi[at++]);
            n = vlq();
        } else {
            // A program change has one data byte; the other channel events the reader accepts are
            // taken to have two.
            n = (status & 0xF0) == 0xC0 ? 1 : 2;
        }
        e.bytes.insert(e.bytes.end(), midi.begin() + static_cast<std::ptrdiff_t>(at),
                       midi.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        events.push_back(e);
    }
    return events;
}

TEST(MidiLyrics, OneLyricAtEachMelodyNote) {
    const SongPoem poem = Poem();
    Song song;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds));
    // The same song goes out twice, so the lyrics are the sole difference to be found between the
    // two files.
    const std::vector<std::uint8_t> plain = EncodeMidiFile(song, 107);
    const std::vector<std::uint8_t> sung = EncodeMidiFileWithLyrics(song, poem, 107);

    std::vector<std::string> expected;
    for (const auto& section : poem.sections) {
        for (const auto& line : section.lines) {
            for (const auto& c : line.chars) {
                expected.push_back(c.text);
            }
        }
    }
    const std::vector<TrackEvent> before = ReadTrack(plain, 1);
    const std::vector<TrackEvent> after = ReadTrack(sung, 1);
    std::vector<std::string> lyrics;
    std::vector<TrackEvent> others;
    // Sorts the track into lyrics and the rest; the rest has to equal the plain melody track event
    // by event.
    for (std::size_t i = 0; i < after.size(); ++i) {
        const TrackEvent& e = after[i];
        if (e.bytes[0] == 0xFF && e.bytes[1] == 0x05) {
            lyrics.emplace_back(e.bytes.begin() + 2, e.bytes.end());
            // At the very tick of the note-on it names.
            ASSERT_LT(i + 1, after.size());
            EXPECT_EQ(after[i + 1].bytes[0] & 0xF0, 0x90);
            // A note-on with velocity 0 counts as a note-off in MIDI, so the status alone would
            // not prove that a note starts here.
            EXPECT_NE(after[i + 1].bytes[2], 0);
            EXPECT_EQ(after[i + 1].tick, e.tick);
        } else {
            others.push_back(e);
        }
    }
    EXPECT_EQ(lyrics, expected);
    ASSERT_EQ(others.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Absolute ticks are compared because an inserted lyric takes over the delta before its
        // note, leaving the note a delta of 0.
        EXPECT_EQ(others[i].tick, before[i].tick) << i;
        EXPECT_EQ(others[i].bytes, before[i].bytes) << i;
    }
    // The tempo and chord tracks are untouched.
    for (int track : {0, 2}) {
        const auto a = ReadTrack(plain, track);
        const auto b = ReadTrack(sung, track);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].bytes, b[i].bytes);
        }
    }
    // Without a poem, or with one of another shape, the file is the plain
    // export byte for byte.
    EXPECT_EQ(EncodeMidiFileWithLyrics(song, SongPoem{}, 107), plain);
    SongPoem other = poem;
    // One section remains for a piece composed from two, so the shapes no longer match.
    other.sections.pop_back();
    EXPECT_EQ(EncodeMidiFileWithLyrics(song, other, 107), plain);
}

// A note of velocity 0 sounds nothing and so carries no lyric; every other
// note keeps its own character, the last one included.
TEST(MidiLyrics, ASilentNoteTakesNoOtherNotesCharacter) {
    const SongPoem poem = Poem();
    Song composed;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    ASSERT_TRUE(GeneratePoemPiece(composed, poem, seeds));
    struct Silent {
        int section, line, slot;
    };
    // The first, a middle and the last note in time. In the seven-note line slot 3 is character 7
    // - 1 - 3 = 3, counted from 0.
    for (const Silent silent : {Silent{0, 0, 4}, Silent{0, 1, 3}, Silent{1, 0, 0}}) {
        // Starts again from the composed piece, so that just one note is silent in each round.
        Song song = composed;
        song.velocity[silent.section][silent.line][silent.slot] = 0;
        std::vector<std::string> expected;
        for (int s = 0; s < song.sectionCount; ++s) {
            for (int l = 0; l < song.lineCount[s]; ++l) {
                const auto& chars = poem.sections[static_cast<std::size_t>(s)]
                                        .lines[static_cast<std::size_t>(l)]
                                        .chars;
                for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                    // The character is found from the slot, not from the number of lyrics so far.
                    // A silent note therefore still uses up its own character, and the later ones
                    // do not shift.
                    if (song.velocity[s][l][n] > 0) {
                        expected.push_back(
                            chars[static_cast<std::size_t>(song.noteCount[s][l] - 1 - n)].text);
                    }
                }
            }
        }
        std::vector<std::string> lyrics;
        for (const TrackEvent& e : ReadTrack(EncodeMidiFileWithLyrics(song, poem, 107), 1)) {
            if (e.bytes[0] == 0xFF && e.bytes[1] == 0x05) {
                lyrics.emplace_back(e.bytes.begin() + 2, e.bytes.end());
            }
        }
        EXPECT_EQ(lyrics, expected) << silent.section << " " << silent.line << " " << silent.slot;
    }
}

// A character sung that no lyric may hold goes out cleaned or not at all: every
// lyric event of the file, read back, is well-formed text without controls.
TEST(MidiLyrics, HostileCharactersNeverReachTheFile) {
    SongPoem poem = Poem();
    Song song;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds));
    for (const test::HostileText& hostile : test::HostileTexts()) {
        // Only the first character changes, and only after composing, so the notes stay the same
        // for all the hostile texts.
        poem.sections[0].lines[0].chars[0].text = hostile.text;
        std::size_t lyrics = 0;
        for (const TrackEvent& e : ReadTrack(EncodeMidiFileWithLyrics(song, poem, 107), 1)) {
            if (e.bytes[0] == 0xFF && e.bytes[1] == 0x05) {
                const std::string text(e.bytes.begin() + 2, e.bytes.end());
                EXPECT_EQ(CheckName(text).kind, NameFault::Kind::None) << hostile.name;
                EXPECT_FALSE(text.empty()) << hostile.name;
                ++lyrics;
            }
        }
        // The poem has 5 + 7 + 13 = 25 characters. If cleaning leaves nothing of the hostile one,
        // 24 lyrics remain and the 1 makes up for the missing event.
        EXPECT_EQ(lyrics + (CleanText(hostile.text).empty() ? 1 : 0), 25u) << hostile.name;
    }
}

// A singing piece: one lyric per syllable on its first note, none on the
// notes sung to the same character or on the rests, a tick a sixteenth at
// ♩ = tempo, and the piece's metre.
TEST(MidiLyrics, ASingingPieceTakesOneLyricPerSyllable) {
    SongPoem poem = Poem();
    for (auto& section : poem.sections) {
        for (auto& line : section.lines) {
            // Makes the characters at even positions level and leaves the others oblique, so the
            // tones alternate within a line.
            for (std::size_t i = 0; i < line.chars.size(); i += 2) {
                line.chars[i].tone = Tone::Level;
            }
        }
    }
    Song song;
    // Has to be set before composing, since the piece is generated in the style the song already
    // carries.
    song.style = SongStyle::kSinging;
    // The first melody of the seeds that sings a character on several notes.
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    // Scans the whole array as one flat run, unused slots included. Using sizeof as the element
    // count relies on marks one byte wide.
    const auto hasMelisma = [&] {
        const auto* marks = &song.melisma[0][0][0];
        return std::any_of(marks, marks + sizeof song.melisma, [](auto m) { return m != 0; });
    };
    // The seed source is shared by the tries. If none of the 20 yields a melisma, the ASSERT_GT
    // further down fails, so the test cannot pass without having covered one.
    for (int tries = 0; tries < 20 && !hasMelisma(); ++tries) {
        ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds));
    }
    // Set after composing, so that the tempo bytes expected at the end do not depend on what the
    // composer leaves here.
    song.tempo = 63;

    // What each note of the piece should carry, in time order, and its onset.
    std::vector<std::string> expected;
    std::vector<std::uint64_t> onsets;
    // Has an entry for each note, empty for rests and for notes that continue a character, as
    // LyricsBySyllable is expected to return.
    std::vector<std::string> perNote;
    std::uint64_t tick = 0;
    int melisma = 0;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            // The next character to be sung. It starts over with each line, and the check after
            // the notes makes sure the line was used up.
            std::size_t next = 0;
            const auto& chars =
                poem.sections[static_cast<std::size_t>(s)].lines[static_cast<std::size_t>(l)].chars;
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                // A rest is recognised by the low four bits of the pitch being zero, whatever the
                // higher bits hold.
                const bool rest = (song.pitch[s][l][n] & 15) == 0;
                std::string text;
                if (!rest && song.melisma[s][l][n] == 0) {
                    text = chars[next++].text;
                    expected.push_back(text);
                    onsets.push_back(tick);
                }
                // Adds up the marks as a count of continuing notes, which works as long as a mark
                // is 0 or 1; the note-on total below depends on it.
                melisma += song.melisma[s][l][n];
                perNote.push_back(text);
                tick += static_cast<std::uint64_t>(song.duration[s][l][n]);
            }
            EXPECT_EQ(next, chars.size());
        }
    }
    ASSERT_GT(melisma, 0);
    EXPECT_EQ(LyricsBySyllable(song, poem), perNote);

    const std::vector<std::uint8_t> midi = EncodeMidiFileWithLyrics(song, poem, 107);
    // Four ticks a quarter makes a tick a sixteenth, so durations in units can be added up as
    // ticks unchanged.
    EXPECT_EQ(midi[12] << 8 | midi[13], 4);  // ticks per quarter
    std::vector<std::string> lyrics;
    std::vector<std::uint64_t> lyricTicks;
    int noteOns = 0;
    const std::vector<TrackEvent> melody = ReadTrack(midi, 1);
    for (std::size_t i = 0; i < melody.size(); ++i) {
        const TrackEvent& e = melody[i];
        noteOns += (e.bytes[0] & 0xF0) == 0x90 ? 1 : 0;
        if (e.bytes[0] == 0xFF && e.bytes[1] == 0x05) {
            lyrics.emplace_back(e.bytes.begin() + 2, e.bytes.end());
            lyricTicks.push_back(e.tick);
            ASSERT_LT(i + 1, melody.size());
            EXPECT_EQ(melody[i + 1].bytes[0] & 0xF0, 0x90);
            EXPECT_EQ(melody[i + 1].tick, e.tick);
        }
    }
    EXPECT_EQ(lyrics, expected);
    EXPECT_EQ(lyricTicks, onsets);
    // Every sung note starts once, whether it opens a syllable or continues one; rests add no
    // note-on.
    EXPECT_EQ(noteOns, static_cast<int>(expected.size()) + melisma);
    EXPECT_EQ(melody.back().tick, tick);  // the end of track after the last unit

    // ♩ = 63 is 952381 µs a quarter; the metre is beatsPerBar quarters.
    bool tempo = false;
    bool metre = false;
    for (const TrackEvent& e : ReadTrack(midi, 0)) {
        if (e.bytes[1] == 0x51) {
            tempo = true;
            // 60000000 / 63 rounds to 952381, which is 0E 88 3D in three bytes.
            EXPECT_EQ(e.bytes, (std::vector<std::uint8_t>{0xFF, 0x51, 0x0E, 0x88, 0x3D}));
        } else if (e.bytes[1] == 0x58) {
            metre = true;
            // The denominator is stored as a power of two, so 2 means quarters; then come 24 MIDI
            // clocks a click and 8 thirty-seconds a quarter.
            EXPECT_EQ(e.bytes,
                      (std::vector<std::uint8_t>{
                          0xFF, 0x58, static_cast<std::uint8_t>(song.beatsPerBar), 2, 24, 8}));
        }
    }
    // Without these flags the loop would also pass on a track holding neither event.
    EXPECT_TRUE(tempo);
    EXPECT_TRUE(metre);
}

}  // namespace
}  // namespace sonvale
