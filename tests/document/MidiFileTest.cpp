/*
 * Turns pieces into Standard MIDI File bytes, reads the bytes back into events and compares these
 * with literal values or with values worked out from the piece. Parse checks the chunk structure
 * while it reads, so a malformed file already fails there. The tests then pick tracks by position:
 * 0 for tempo and key, 1 for the melody, 2 for the chords.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "document/MidiFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "tests/engine/Fixtures.h"

namespace sonvale {
namespace {

// A small reader of what the writer produces: format, division and per-track events.
struct ReadEvent {
    // Absolute, counted from the start of the track: Parse adds up the deltas, so deltas 4, 0, 2
    // become ticks 4, 4, 6.
    std::int64_t tick;
    std::uint8_t status;
    // data2 stays 0 for a program change, which carries a single data byte; the expected lists
    // rely on that.
    std::uint8_t data1, data2;
    std::string meta;  // for status 0xFF: type byte followed by the data
};

struct ReadFile {
    int format = -1;
    int division = 0;
    std::vector<std::vector<ReadEvent>> tracks;
};

// Most significant byte first: 0A 2C 2B gives 666667. at() throws beyond the end, so a truncated
// file cannot be read past its last byte.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        value = value << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

// One cursor, `at`, walks the whole file. The checks are EXPECTs because gtest's ASSERT macros
// need a function returning void, so reading goes on after a mismatch.
ReadFile Parse(const std::vector<std::uint8_t>& b) {
    ReadFile file;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
    file.format = static_cast<int>(BigEndian(b, 8, 2));
    const auto trackCount = BigEndian(b, 10, 2);
    file.division = static_cast<int>(BigEndian(b, 12, 2));
    // Tracks begin after the 4-byte signature, the 4-byte length and the 6 bytes of format, track
    // count and division.
    std::size_t at = 14;
    for (std::uint32_t t = 0; t < trackCount; ++t) {
        EXPECT_EQ(
            std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4),
            "MTrk");
        // The stored length leaves out the chunk's own signature and length field, hence the extra
        // 8.
        const std::size_t end = at + 8 + BigEndian(b, at + 4, 4);
        at += 8;
        std::vector<ReadEvent> events;
        std::int64_t tick = 0;
        while (at < end) {
            std::uint32_t delta = 0;
            std::uint8_t byte = 0;
            // Variable-length number: seven bits a byte, high bit set on all but the last. 81 00
            // reads as 1 << 7 | 0 = 128.
            do {
                byte = b.at(at++);
                delta = delta << 7 | (byte & 0x7F);
            } while (byte & 0x80);
            tick += delta;
            // A status byte is expected in front of each event; running status, where a repeated
            // status is left out, is not understood here.
            ReadEvent event{tick, b.at(at++), 0, 0, {}};
            if (event.status == 0xFF) {
                const std::uint8_t type = b.at(at++);
                const std::uint8_t length = b.at(at++);
                // With the type stored first, FindMeta can match on meta[0], and an event without
                // data, such as end of track, is still one character long.
                event.meta = std::string(1, static_cast<char>(type)) +
                             std::string(b.begin() + static_cast<long>(at),
                                         b.begin() + static_cast<long>(at + length));
                at += length;
            } else if ((event.status & 0xF0) == 0xC0) {
                event.data1 = b.at(at++);
            } else {
                event.data1 = b.at(at++);
                event.data2 = b.at(at++);
            }
            events.push_back(event);
        }
        // The events must fill the declared length exactly; a last event running over the end
        // would leave `at` beyond it.
        EXPECT_EQ(at, end);
        EXPECT_EQ(events.back().meta, std::string(1, '\x2F')) << "end of track";
        file.tracks.push_back(events);
    }
    EXPECT_EQ(at, b.size());
    return file;
}

// Returns the first match, or null if the track has none. The pointer goes into `track`, so the
// parsed file must outlive it.
const ReadEvent* FindMeta(const std::vector<ReadEvent>& track, char type) {
    for (const ReadEvent& event : track) {
        if (event.status == 0xFF && !event.meta.empty() && event.meta[0] == type) {
            return &event;
        }
    }
    return nullptr;
}

TEST(MidiFile, HeaderTempoAndKey) {
    struct Case {
        std::int32_t tempo, key;
        int division;
        std::uint32_t micros;
        int signature;
    };
    // Tempo 90 gives 60000000 / 90, rounded to 666667. At tempo 1 a quarter of 60000000 µs would
    // not fit the three-byte field, so both it and the division are a quarter of the usual:
    // 15000000 / 5 is still 3000000 µs a tick. Keys count semitones above C, and signatures count
    // sharps, or flats when negative: 10 is B flat, -2.
    const Case cases[] = {
        {90, 6, 20, 666667, 6},  {60, 0, 20, 1000000, 0},  {200, 10, 20, 300000, -2},
        {1, 1, 5, 15000000, -5}, {120, 11, 20, 500000, 5},
    };
    for (const Case& c : cases) {
        Song song = testing::MakePiece({{{1, 2}}});
        song.tempo = c.tempo;
        song.keyOffset = c.key;
        const ReadFile file = Parse(EncodeMidiFile(song, 107));
        EXPECT_EQ(file.format, 1);
        ASSERT_EQ(file.tracks.size(), 3u);
        EXPECT_EQ(file.division, c.division);
        const ReadEvent* tempo = FindMeta(file.tracks[0], 0x51);
        ASSERT_NE(tempo, nullptr);
        // Drops the type byte so that the three tempo bytes start at index 0.
        const std::vector<std::uint8_t> data(tempo->meta.begin() + 1, tempo->meta.end());
        EXPECT_EQ(BigEndian(data, 0, 3), c.micros) << "tempo " << c.tempo;
        const ReadEvent* key = FindMeta(file.tracks[0], 0x59);
        ASSERT_NE(key, nullptr);
        // The signature is a signed byte: two flats are stored as FE and must read as -2, not 254.
        EXPECT_EQ(static_cast<signed char>(key->meta[1]), c.signature) << "key " << c.key;
        EXPECT_NE(FindMeta(file.tracks[1], 0x03), nullptr);
    }
}

// A small piece with two chords, event for event.
TEST(MidiFile, EventsOfAPiece) {
    Song song = testing::MakePiece({{{1, 2}, {6}}});
    song.keyOffset = 2;
    // Time order: degree 1 for 4 units at 100 under chord 5, degree 2 for 2 units,
    // then degree 6 for 8 units at 120 under chord 1.
    song.duration[0][0][1] = 4;
    song.velocity[0][0][1] = 100;
    song.chord[0][0][1] = 5;
    // Slots run backwards in time, so slot 0 is the line's second note. Its velocity is left
    // alone, and the list below expects the fixture's 90.
    song.duration[0][0][0] = 2;
    song.duration[0][1][0] = 8;
    song.velocity[0][1][0] = 120;
    song.chord[0][1][0] = 1;
    const ReadFile file = Parse(EncodeMidiFile(song, 73));
    using Events = std::vector<std::array<int, 4>>;  // tick, status, data1, data2
    const auto channelEvents = [&](std::size_t track) {
        Events events;
        for (const ReadEvent& e : file.tracks.at(track)) {
            if (e.status != 0xFF) {
                events.push_back({static_cast<int>(e.tick), e.status, e.data1, e.data2});
            }
        }
        return events;
    };
    // Pitches are two semitones up for the key offset: degree 1 is 60 + 2. At a shared tick the
    // note-off precedes the next note-on.
    EXPECT_EQ(channelEvents(1), (Events{{0, 0xC1, 73, 0},
                                        {0, 0x91, 62, 100},
                                        {4, 0x81, 62, 0},
                                        {4, 0x91, 64, 90},
                                        {6, 0x81, 64, 0},
                                        {6, 0x91, 71, 120},
                                        {14, 0x81, 71, 0}}));
    // Chord 5 sounds on through the second note, until chord 1 replaces it at tick 6. Note 57
    // belongs to both, so its release has to come first or it would cut off the new one. Chord
    // velocity is four fifths of the melody's: 100 gives 80, 120 gives 96.
    EXPECT_EQ(channelEvents(2), (Events{{0, 0xC2, 0, 0},
                                        {0, 0x92, 57, 80},
                                        {0, 0x92, 61, 80},
                                        {0, 0x92, 64, 80},
                                        {6, 0x82, 57, 0},
                                        {6, 0x82, 61, 0},
                                        {6, 0x82, 64, 0},
                                        {6, 0x92, 50, 96},
                                        {6, 0x92, 54, 96},
                                        {6, 0x92, 57, 96},
                                        {14, 0x82, 50, 0},
                                        {14, 0x82, 54, 0},
                                        {14, 0x82, 57, 0}}));
    for (const auto& track : file.tracks) {
        EXPECT_EQ(track.back().tick, 14);
    }
}

// The melody and chords of a composed piece of every form come back from the file.
TEST(MidiFile, NotesChordsAndProgramsOfEveryForm) {
    for (std::int32_t form = 1; form <= 7; ++form) {
        Song song;
        song.keyOffset = 2;
        SeedSource seeds([] { return std::int64_t{1700000000}; });
        GeneratePiece(song, form, seeds);
        const ReadFile file = Parse(EncodeMidiFile(song, 73));

        std::vector<ReadEvent> melody, chords;
        for (const ReadEvent& e : file.tracks[1]) {
            if (e.status != 0xFF)
                melody.push_back(e);
        }
        for (const ReadEvent& e : file.tracks[2]) {
            if (e.status != 0xFF)
                chords.push_back(e);
        }
        ASSERT_EQ(melody.front().status, 0xC1);
        EXPECT_EQ(melody.front().data1, 73);
        ASSERT_EQ(chords.front().status, 0xC2);
        EXPECT_EQ(chords.front().data1, 0);

        // Expected from the piece, in playing order.
        std::size_t m = 1, c = 1;
        std::int64_t tick = 0;
        // Notes of the chord now held, to be released when the next chord starts or the piece
        // ends.
        std::vector<int> sounding;
        for (int s = 0; s < song.sectionCount; ++s) {
            for (int l = 0; l < song.lineCount[s]; ++l) {
                for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                    // Chord 0 marks no change: the chord already sounding is held and no event is
                    // expected.
                    if (const int chord = song.chord[s][l][n]; chord > 0) {
                        for (const int note : sounding) {
                            ASSERT_EQ(chords.at(c).status, 0x82);
                            EXPECT_EQ(chords.at(c).data1, note);
                            // The index moves on in the last check of the group, so the checks
                            // before it look at the same event.
                            EXPECT_EQ(chords.at(c++).tick, tick);
                        }
                        static const int triads[7][3] = {{0, 4, 7},   {2, 5, 9},   {4, 7, 11},
                                                         {5, 9, 12},  {7, 11, 14}, {9, 12, 16},
                                                         {11, 14, 17}};
                        sounding.clear();
                        for (const int step : triads[chord - 1]) {
                            // 50 is the chord base 48 plus the key offset 2; chord 5 gives 57, 61,
                            // 64.
                            sounding.push_back(50 + step);
                            ASSERT_EQ(chords.at(c).status, 0x92);
                            EXPECT_EQ(chords.at(c).data1, 50 + step);
                            EXPECT_EQ(chords.at(c).data2, song.velocity[s][l][n] * 4 / 5);
                            EXPECT_EQ(chords.at(c++).tick, tick);
                        }
                    }
                    const std::int64_t length = song.duration[s][l][n];
                    ASSERT_EQ(melody.at(m).status, 0x91);
                    EXPECT_EQ(melody.at(m).tick, tick);
                    // Only these five degrees have an entry; at() throws on another pitch, so a
                    // stray degree cannot pass unnoticed.
                    static const std::map<int, int> notes = {
                        {1, 60}, {2, 62}, {3, 64}, {5, 67}, {6, 69}};
                    EXPECT_EQ(melody.at(m).data1, notes.at(song.pitch[s][l][n]) + 2);
                    EXPECT_EQ(melody.at(m++).data2, song.velocity[s][l][n]);
                    EXPECT_EQ(melody.at(m).status, 0x81);
                    EXPECT_EQ(melody.at(m++).tick, tick + length);
                    tick += length;
                }
            }
        }
        for (const int note : sounding) {
            EXPECT_EQ(chords.at(c).data1, note);
            EXPECT_EQ(chords.at(c++).tick, tick);
        }
        // Both indexes must have reached the end, which rules out surplus events after the
        // expected ones.
        EXPECT_EQ(m, melody.size()) << "form " << form;
        EXPECT_EQ(c, chords.size()) << "form " << form;
        EXPECT_EQ(file.tracks[1].back().tick, tick);
    }
}

}  // namespace
}  // namespace sonvale
