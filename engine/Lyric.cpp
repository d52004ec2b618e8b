#include "engine/Lyric.h"

#include "engine/Composing.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "engine/Tables.h"

namespace sonvale {

using lyric::Couplet;
using lyric::LineDraft;

bool Song::GenerateLyric() {
    form = 7;
    anchorDegree = NextRandom() % 2 == 0 ? NextRandom() % 3 + 1 : NextRandom() % 2 + 5;
    composing::RepairNoteUnit(noteUnit);
    variant = 0;
    if (NextRandom() % 100 < 15) {
        sectionCount = 2;
    } else if (NextRandom() % 85 < 40) {
        sectionCount = 3;
    } else {
        NextRandom();  // drawn and not used
        sectionCount = 4;
    }
    for (cursorSection = 0; cursorSection < sectionCount; ++cursorSection) {
        std::int32_t& lines = lineCount[cursorSection];
        if (NextRandom() % 100 < 5) {
            lines = 1;
        } else if (NextRandom() % 95 < 60) {
            lines = 2;
        } else {
            lines = NextRandom() % 35 < 20 ? 3 : 4;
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

int Song::DrawLineLength() {
    struct Step {
        std::int32_t modulus;
        std::int32_t bound;
        int length;
    };
    static constexpr Step kLadder[] = {{100, 25, 5}, {75, 20, 7}, {55, 5, 1},
                                       {50, 5, 2},   {45, 10, 3}, {35, 10, 4},
                                       {25, 15, 6},  {10, 5, 8},  {5, 5, 9}};
    for (const Step& step : kLadder) {
        if (NextRandom() % step.modulus < step.bound) {
            return step.length;
        }
    }
    return 9;  // unreachable: the last step always stops
}

void Song::FillLine(int line, std::int32_t toneWord, std::int32_t rhythmWord, EvenRule evenRule) {
    const int s = cursorSection;
    const int k = noteCount[s][line];
    if (k % 2 == 0) {
        if (evenRule == EvenRule::Plain) {
            NextRandom();  // drawn and not used
            rhythmWord = tables::kEvenRhythm;
        } else {
            rhythmWord = NextRandom() % 100 < 80 ? tables::kEvenRhythm : tables::kEvenRhythmTriple;
        }
    }
    for (cursorNote = 0; cursorNote < k; ++cursorNote) {
        const int n = cursorNote;
        duration[s][line][n] = (1 + (rhythmWord & 1)) * noteUnit;
        rhythmWord >>= 1;
        velocity[s][line][n] = 60 + NextRandom() % 60;
        const std::int32_t digit = toneWord % 3;
        toneWord = (toneWord - digit) / 3;
        pitch[s][line][n] = composing::DegreeForDigit(digit);
        if (n == 0 && line == lineCount[s] - 1) {
            velocity[s][line][n] = 120;
            pitch[s][line][n] = static_cast<std::uint16_t>(anchorDegree);
            duration[s][line][n] = 4 * noteUnit;
        } else if (n == 0) {
            velocity[s][line][n] = 80;
        }
    }
}

void Song::FillSection(const LineDraft* lines, int count, std::int32_t rhythmWord,
                       EvenRule evenRule) {
    for (int l = 0; l < count; ++l) {
        noteCount[cursorSection][l] = lines[l].length;
    }
    for (cursorLine = 0; cursorLine < count; ++cursorLine) {
        FillLine(cursorLine, lines[cursorLine].tone, rhythmWord, evenRule);
    }
}

bool Song::BuildSingleLineSection() {
    const int s = cursorSection;
    const int rhythm = composing::DrawRhythmIndex();
    for (cursorLine = 0; cursorLine < lineCount[s]; ++cursorLine) {
        const int row = NextRandom() % 100 < 60 ? NextRandom() % 24 : NextRandom() % 39;
        const std::int32_t tone = tables::tonePatterns[row][ClosingColumn()];
        const std::int32_t rhythmWord = tables::rhythmPatterns[rhythm] + tables::kRhythmPadding;
        noteCount[s][cursorLine] = DrawLineLength();
        FillLine(cursorLine, tone, rhythmWord, EvenRule::Plain);
    }
    return true;
}

std::int32_t Song::DrawClosingWord(int position) {
    return tables::tonePatterns[2 * (NextRandom() % 12) + position][ClosingColumn()];
}

Couplet Song::BuildCouplet() {
    enum class Option { A, B, C, D, E, F };
    Couplet couplet;
    couplet.rhythmWord =
        tables::rhythmPatterns[composing::DrawRhythmIndex()] + tables::kRhythmPadding;
    Option option = Option::F;
    if (NextRandom() % 100 < 30) {
        option = Option::A;
    } else if (NextRandom() % 70 < 5) {
        option = Option::B;
    } else if (NextRandom() % 65 < 10) {
        option = Option::C;
    } else if (NextRandom() % 55 < 30) {
        option = Option::D;
    } else if (NextRandom() % 55 < 20) {
        option = Option::E;
    }

    const int h = ClosingColumn();
    const int j = NextRandom() % 2;
    couplet.position = j;
    const int first = option == Option::F ? NextRandom() % 39 : NextRandom() % 12;
    const int second = NextRandom() % 12;
    std::int32_t& tone0 = couplet.lines[0].tone;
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
    couplet.lines[1].tone = tables::tonePatterns[2 * second + j][h];

    if (option == Option::A || option == Option::B || option == Option::C) {
        couplet.lines[0].length = couplet.lines[1].length = DrawLineLength();
    } else {
        couplet.lines[1].length = DrawLineLength();
        couplet.lines[0].length = DrawLineLength();
    }
    return couplet;
}

bool Song::BuildCoupletSection() {
    const Couplet couplet = BuildCouplet();
    FillSection(couplet.lines, 2, couplet.rhythmWord, EvenRule::Plain);
    return true;
}

}  // namespace sonvale
