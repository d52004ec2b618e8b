#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PieceTimeline.h"
#include "engine/Song.h"
#include "engine/TimedEvents.h"
#include "tests/engine/Fixtures.h"

namespace sonvale::testing {
namespace {

// A step as text: "note 67 v90 u4 t90", with "chord 50 54 57 v72 " before it
// when one starts there; "-" for nothing, "end" for the end of the piece.
std::string Show(const TimelineStep& step) {
    switch (step.kind) {
        case TimelineStep::Kind::kNothing:
            return "-";
        case TimelineStep::Kind::kPieceEnd:
            return "end";
        case TimelineStep::Kind::kNote:
            break;
    }
    std::string text;
    if (step.chord) {
        text = "chord " + std::to_string(step.chord->notes[0]) + " " +
               std::to_string(step.chord->notes[1]) + " " + std::to_string(step.chord->notes[2]) +
               " v" + std::to_string(step.chord->velocity) + " ";
    }
    return text + "note " + std::to_string(step.note) + " v" + std::to_string(step.velocity) +
           " u" + std::to_string(step.units) + " t" + std::to_string(step.tempo);
}

// Every step from the start of the piece to its end, as the exporters walk it.
std::vector<std::string> Walk(const Song& song) {
    std::vector<std::string> steps;
    PiecePosition position = StartOfPiece(song);
    for (int guard = 0; guard < 1000; ++guard) {
        const TimelineStep step = NextStep(song, position);
        steps.push_back(Show(step));
        if (step.kind == TimelineStep::Kind::kPieceEnd) {
            break;
        }
    }
    return steps;
}

TEST(PieceTimeline, NotesChordsAndLinesInTimeOrder) {
    Song song;
    SetPiece(song, {{{{1, 4, 100, 5}, {2, 2}}, {{3, 8, 99, 9}}}, {{{6, 4, 120, 1}}}});
    song.keyOffset = 2;
    EXPECT_EQ(Walk(song), (std::vector<std::string>{
                              "chord 57 61 64 v80 note 62 v100 u4 t90",
                              "note 64 v90 u2 t90",
                              "-",  // line 0 done
                              "chord 50 54 57 v79 note 66 v99 u8 t90",
                              "-",  // section 0 done
                              "chord 50 54 57 v96 note 71 v120 u4 t90",
                              "end",
                          }));
}

TEST(PieceTimeline, ChordVelocityIsFourFifthsTruncatedTowardZero) {
    struct Case {
        std::int32_t velocity;
        std::int32_t chord;
    };
    const Case cases[] = {{100, 80}, {99, 79}, {5, 4},
                          {4, 3},    {1, 0},   {0, 0},
                          {-1, 0},   {-6, -4}, {2147483647, 1717986917}};
    for (const Case& c : cases) {
        Song song;
        SetPiece(song, {{{{1, 1, c.velocity, 1}}}});
        PiecePosition position = StartOfPiece(song);
        const TimelineStep step = NextStep(song, position);
        ASSERT_TRUE(step.chord.has_value());
        EXPECT_EQ(step.chord->velocity, c.chord) << c.velocity;
        EXPECT_EQ(step.velocity, c.velocity);
    }
}

TEST(PieceTimeline, ChordMarksAndDegreesInTheKey) {
    struct Case {
        std::int32_t mark;
        std::int32_t key;
        std::uint16_t degree;
        std::vector<std::int32_t> chordNotes;  // empty: no chord starts
        std::int32_t note;
    };
    const Case cases[] = {
        {5, 2, 5, {57, 61, 64}, 69}, {1, 0, 1, {48, 52, 55}, 60}, {7, 11, 6, {70, 73, 76}, 80},
        {9, 0, 3, {48, 52, 55}, 64},                     // above 7: chord 1
        {0, 5, 2, {}, 67},           {-3, 0, 4, {}, 0},  // no chord; degree 4 has no note
        {4, 3, 17, {56, 60, 63}, 0},                     // an octave mark is no degree here
    };
    for (const Case& c : cases) {
        Song song;
        SetPiece(song, {{{{c.degree, 1, 90, c.mark}}}});
        song.keyOffset = c.key;
        PiecePosition position = StartOfPiece(song);
        const TimelineStep step = NextStep(song, position);
        std::vector<std::int32_t> chordNotes;
        if (step.chord) {
            chordNotes.assign(step.chord->notes.begin(), step.chord->notes.end());
        }
        EXPECT_EQ(chordNotes, c.chordNotes) << "mark " << c.mark;
        EXPECT_EQ(step.note, c.note) << "degree " << c.degree;
    }
}

TEST(PieceTimeline, DamagedValuesAreClampedAndStrayLinesNeverReached) {
    Song song;
    SetPiece(song, {{{{1, -5, 90}, {2, 3}}}, {}, {{{3, 1}}}});
    song.tempo = 0;
    song.lineCount[1] = 0;     // a section without lines is passed over
    song.noteCount[3][0] = 4;  // beyond sectionCount: stale, never played
    song.lineCount[3] = 1;
    EXPECT_EQ(Walk(song), (std::vector<std::string>{"note 60 v90 u0 t1", "note 62 v90 u3 t1", "-",
                                                    "note 64 v90 u1 t1", "end"}));

    // A position from before a shorter piece was opened ends the piece.
    PiecePosition stale{3, 1, -1};
    EXPECT_EQ(Show(NextStep(song, stale)), "end");
    EXPECT_EQ(stale.section, 0);
    EXPECT_EQ(stale.note, 1);

    // Slots outside the arrays, or in a line with a negative count, sound nothing.
    PiecePosition outside{0, 0, 13};
    EXPECT_EQ(Show(NextStep(song, outside)), "-");
    EXPECT_EQ(outside.note, 12);
    song.noteCount[0][0] = -1;
    PiecePosition negative{0, 0, 1};
    EXPECT_EQ(Show(NextStep(song, negative)), "-");
}

TEST(PieceTimeline, AnEmptyPieceEndsAtOnce) {
    Song song;  // no sections
    EXPECT_EQ(Walk(song), (std::vector<std::string>{"end"}));
    // The cursor of a fresh song still points at slot 0 of the first line.
    PiecePosition cursor{0, 0, 0};
    EXPECT_EQ(Show(NextStep(song, cursor)), "note 0 v0 u0 t90");
    EXPECT_EQ(Show(NextStep(song, cursor)), "end");
}

TEST(PieceTimeline, LiveUnitIsWholeMilliseconds) {
    struct Case {
        std::int32_t tempo;
        std::int64_t ms;
    };
    const Case cases[] = {{90, 33}, {60, 50}, {70, 42}, {120, 25}, {200, 15}, {1, 3000}, {0, 3000}};
    for (const Case& c : cases) {
        EXPECT_EQ(LiveUnitMs(c.tempo), c.ms) << c.tempo;
    }
}

// A singing piece sounds nothing for a rest, or for a pitch it has no note
// for, but takes its time; a classic piece sends whatever its notes hold.
TEST(PieceTimeline, ASingingRestTakesItsTimeInSilence) {
    Song song;
    SetPiece(song, {{{{5, 4}, {static_cast<std::uint16_t>(6 - 16), 2}, {0, 2, 0}}},
                    {{{1, 3, 80}, {5 + 32, 1, 70}}}});
    song.tempo = 63;
    std::vector<bool> rests;
    const auto walk = [&] {
        rests.clear();
        PiecePosition position = StartOfPiece(song);
        std::vector<std::string> steps;
        for (TimelineStep step = NextStep(song, position);
             step.kind != TimelineStep::Kind::kPieceEnd; step = NextStep(song, position)) {
            if (step.kind == TimelineStep::Kind::kNote) {
                steps.push_back(Show(step));
                rests.push_back(step.rest);
            }
        }
        return steps;
    };
    EXPECT_EQ(walk(), (std::vector<std::string>{"note 67 v90 u4 t63", "note 0 v90 u2 t63",
                                                "note 0 v0 u2 t63", "note 60 v80 u3 t63",
                                                "note 0 v70 u1 t63"}));
    EXPECT_EQ(rests, std::vector<bool>(5, false));
    song.style = SongStyle::kSinging;
    EXPECT_EQ(walk(), (std::vector<std::string>{"note 67 v90 u4 t63", "note 57 v90 u2 t63",
                                                "note 0 v0 u2 t63", "note 60 v80 u3 t63",
                                                "note 0 v0 u1 t63"}));
    EXPECT_EQ(rests, (std::vector<bool>{false, false, true, false, true}));

    // Once through, as the exports read it: the rests leave a gap of their units.
    const PieceEvents events = CollectPieceEvents(song, 0);
    std::vector<std::string> melody;
    for (const TimedEvent& e : events.melody) {
        melody.push_back(std::to_string(e.tick) + " " + std::to_string(e.status) + " " +
                         std::to_string(e.data1) + " n" + std::to_string(e.note));
    }
    EXPECT_EQ(melody,
              (std::vector<std::string>{"0 193 0 n-1", "0 145 67 n0", "4 129 67 n-1", "4 145 57 n1",
                                        "6 129 57 n-1", "8 145 60 n3", "11 129 60 n-1"}));
    EXPECT_EQ(events.length, 12);
}

TEST(PieceTimeline, AUnitIsASixteenthOfASingingPiece) {
    struct Case {
        SongStyle style;
        std::int32_t tempo;
        std::int64_t liveMicroseconds;
        std::int32_t exportSeconds;  // a unit lasts this / tempo s in the exports
    };
    const Case cases[] = {
        {SongStyle::kClassic, 90, 33000, 3},    {SongStyle::kClassic, 0, 3000000, 3},
        {SongStyle::kSinging, 63, 238095, 15},  {SongStyle::kSinging, 60, 250000, 15},
        {SongStyle::kSinging, 120, 125000, 15}, {SongStyle::kSinging, 0, 15000000, 15},
    };
    for (const Case& c : cases) {
        Song song;
        SetPiece(song, {{{{1, 1}}}});
        song.style = c.style;
        song.tempo = c.tempo;
        EXPECT_EQ(LiveUnitMicroseconds(song), c.liveMicroseconds) << c.tempo;
        EXPECT_EQ(UnitSecondsAtTempoOne(song), c.exportSeconds) << c.tempo;
        PiecePosition position = StartOfPiece(song);
        EXPECT_EQ(NextStep(song, position).unitMicroseconds, c.liveMicroseconds) << c.tempo;
    }
}

}  // namespace
}  // namespace sonvale::testing
