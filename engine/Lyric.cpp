/*
 * Composes the lyric form: an anchor degree, two to four sections and one to four lines in each,
 * then the notes. A section builder picks tone words, a rhythm word and line lengths, and FillLine
 * turns them into pitches, durations and velocities. Both words are read from their low end, which
 * belongs to slot 0, the last note of the line. The section and line being filled are kept in the
 * song's cursor fields, so the builders rely on the loop in GenerateLyric having set them.
 */
#include "engine/Lyric.h"

#include "engine/Composer.h"
#include "engine/Composing.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "engine/Tables.h"

namespace sonvale {

using lyric::Couplet;
using lyric::LineDraft;

bool Composer::GenerateLyric() {
    song_.form = 7;
    // Half the draws give 1..3 and half give 5 or 6, so the anchor is never 4 or 7.
    song_.anchorDegree = random_.Next() % 2 == 0 ? random_.Next() % 3 + 1 : random_.Next() % 2 + 5;
    composing::RepairNoteUnit(random_, song_.noteUnit);
    song_.variant = 0;
    // Each modulus is what the tests before it left over: 15 in 100 give two sections, 40 of the
    // remaining 85 give three, and the last 45 give four.
    if (random_.Next() % 100 < 15) {
        song_.sectionCount = 2;
    } else if (random_.Next() % 85 < 40) {
        song_.sectionCount = 3;
    } else {
        // Taking this draw out would shift every later one and change the piece a seed gives.
        random_.Next();  // drawn and not used
        song_.sectionCount = 4;
    }
    for (song_.cursorSection = 0; song_.cursorSection < song_.sectionCount; ++song_.cursorSection) {
        std::int32_t& lines = song_.lineCount[song_.cursorSection];
        // By the same scheme, of 100 sections about 5 have one line, 60 two, 20 three and 15 four.
        if (random_.Next() % 100 < 5) {
            lines = 1;
        } else if (random_.Next() % 95 < 60) {
            lines = 2;
        } else {
            lines = random_.Next() % 35 < 20 ? 3 : 4;
        }
        switch (lines) {
            case 1:
                BuildSingleLineSection();
                break;
            case 2:
                BuildCoupletSection();
                break;
            case 3:
                BuildThreeLineSection();
                break;
            default:
                BuildFourLineSection();
                break;
        }
    }
    return true;
}

// Tone words close in the high column (1) when the anchor is 5 or 6.
int Composer::ClosingColumn() const {
    return song_.anchorDegree > 4 ? 1 : 0;
}

int Composer::DrawLineLength() {
    struct Step {
        std::int32_t modulus;
        std::int32_t bound;
        int length;
    };
    // Every modulus is the previous one less its bound, so the bounds are percentages: 25 for
    // length 5, 20 for length 7, then 5 for length 1. The number of draws used varies from one to
    // nine.
    static constexpr Step kLadder[] = {{100, 25, 5}, {75, 20, 7}, {55, 5, 1},
                                       {50, 5, 2},   {45, 10, 3}, {35, 10, 4},
                                       {25, 15, 6},  {10, 5, 8},  {5, 5, 9}};
    for (const Step& step : kLadder) {
        if (random_.Next() % step.modulus < step.bound) {
            return step.length;
        }
    }
    return 9;  // unreachable: the last step always stops
}

void Composer::FillLine(int line, std::int32_t toneWord, std::int32_t rhythmWord,
                        EvenRule evenRule) {
    const int s = song_.cursorSection;
    // The note count has to be stored before the call, and so does the section's line count, which
    // tells which line closes it.
    const int k = song_.noteCount[s][line];
    // Saved before the loop below uses the word up, for LineToneWord to return.
    toneWords_[s][line] = toneWord;
    // An even length replaces the caller's rhythm. Both rules take one draw, so they leave the
    // random sequence at the same place.
    if (k % 2 == 0) {
        if (evenRule == EvenRule::Plain) {
            random_.Next();  // drawn and not used
            rhythmWord = tables::kEvenRhythm;
        } else {
            rhythmWord =
                random_.Next() % 100 < 80 ? tables::kEvenRhythm : tables::kEvenRhythmTriple;
        }
    }
    for (song_.cursorNote = 0; song_.cursorNote < k; ++song_.cursorNote) {
        const int n = song_.cursorNote;
        // A clear bit gives one unit and a set bit two: 4 or 8 when the note unit is 4.
        song_.duration[s][line][n] = (1 + (rhythmWord & 1)) * song_.noteUnit;
        rhythmWord >>= 1;
        song_.velocity[s][line][n] = 60 + random_.Next() % 60;
        // Word 5 is 12 in base 3, so slot 0 gets digit 2 (degree 1..3), slot 1 gets digit 1 (5 or
        // 6), and the slots above get 0 (any of the five).
        const std::int32_t digit = toneWord % 3;
        toneWord = (toneWord - digit) / 3;
        song_.pitch[s][line][n] = composing::DegreeForDigit(random_, digit);
        // Overwrites the drawn values instead of skipping the draws, so each note takes two. The
        // section's last note becomes a loud anchor degree of four units.
        if (n == 0 && line == song_.lineCount[s] - 1) {
            song_.velocity[s][line][n] = 120;
            song_.pitch[s][line][n] = static_cast<std::uint16_t>(song_.anchorDegree);
            song_.duration[s][line][n] = 4 * song_.noteUnit;
        } else if (n == 0) {
            song_.velocity[s][line][n] = 80;
        }
    }
}

void Composer::FillSection(const LineDraft* lines, int count, std::int32_t rhythmWord,
                           EvenRule evenRule) {
    for (int l = 0; l < count; ++l) {
        song_.noteCount[song_.cursorSection][l] = lines[l].length;
    }
    for (song_.cursorLine = 0; song_.cursorLine < count; ++song_.cursorLine) {
        FillLine(song_.cursorLine, lines[song_.cursorLine].tone, rhythmWord, evenRule);
    }
}

bool Composer::BuildSingleLineSection() {
    const int s = song_.cursorSection;
    const int rhythm = composing::DrawRhythmIndex(random_);
    for (song_.cursorLine = 0; song_.cursorLine < song_.lineCount[s]; ++song_.cursorLine) {
        // The first 24 rows are favoured: they come up about 85 times in 100, counting their share
        // of the wider draw.
        const int row = random_.Next() % 100 < 60 ? random_.Next() % 24 : random_.Next() % 39;
        const std::int32_t tone = tables::tonePatterns[row][ClosingColumn()];
        const std::int32_t rhythmWord = tables::rhythmPatterns[rhythm] + tables::kRhythmPadding;
        song_.noteCount[s][song_.cursorLine] = DrawLineLength();
        FillLine(song_.cursorLine, tone, rhythmWord, EvenRule::Plain);
    }
    return true;
}

std::int32_t Composer::DrawClosingWord(int position) {
    // Rows 0..23 work as pairs, and `position` picks the member: a draw of 5 with position 1 gives
    // row 11.
    return tables::tonePatterns[2 * (random_.Next() % 12) + position][ClosingColumn()];
}

Couplet Composer::BuildCouplet() {
    enum class Option { A, B, C, D, E, F };
    Couplet couplet;
    couplet.rhythmWord =
        tables::rhythmPatterns[composing::DrawRhythmIndex(random_)] + tables::kRhythmPadding;
    Option option = Option::F;
    if (random_.Next() % 100 < 30) {
        option = Option::A;
    } else if (random_.Next() % 70 < 5) {
        option = Option::B;
    } else if (random_.Next() % 65 < 10) {
        option = Option::C;
    } else if (random_.Next() % 55 < 30) {
        option = Option::D;
    } else if (random_.Next() % 55 < 20) {
        option = Option::E;
    }

    const int h = ClosingColumn();
    const int j = random_.Next() % 2;
    couplet.position = j;
    // Option F may take any of the 39 rows; the others choose one of twelve pairs.
    const int first = option == Option::F ? random_.Next() % 39 : random_.Next() % 12;
    const int second = random_.Next() % 12;
    std::int32_t& tone0 = couplet.lines[0].tone;
    // With first 5 and j 1, A, B and D take row 11 while C and E take its partner, row 10. A and F
    // use the column opposite to the closing one.
    switch (option) {
        case Option::A:
            tone0 = tables::tonePatterns[2 * first + j][1 - h];
            break;
        case Option::B:
        case Option::D:
            tone0 = tables::tonePatterns[2 * first + j][h];
            break;
        case Option::C:
        case Option::E:
            tone0 = tables::tonePatterns[2 * first + 1 - j][h];
            break;
        case Option::F:
            tone0 = tables::tonePatterns[first][1 - h];
            break;
    }
    // The second line closes the couplet, so it keeps to the closing column under every option.
    couplet.lines[1].tone = tables::tonePatterns[2 * second + j][h];

    if (option == Option::A || option == Option::B || option == Option::C) {
        // These options share one drawn length. Otherwise the second line's length is drawn before
        // the first's, and swapping the two would change the piece.
        couplet.lines[0].length = couplet.lines[1].length = DrawLineLength();
    } else {
        couplet.lines[1].length = DrawLineLength();
        couplet.lines[0].length = DrawLineLength();
    }
    return couplet;
}

bool Composer::BuildCoupletSection() {
    const Couplet couplet = BuildCouplet();
    FillSection(couplet.lines, 2, couplet.rhythmWord, EvenRule::Plain);
    return true;
}

}  // namespace sonvale
