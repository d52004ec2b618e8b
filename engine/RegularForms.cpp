#include "engine/Composing.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "engine/Tables.h"

namespace sonvale {

// The six regular forms are one procedure with these parameters.
struct Song::RegularForm {
    enum class Tones { Arrangement, GroupedArrangement, RandomRow };

    std::int32_t number;
    int sections;
    int notes;
    Tones tones;
};

bool Song::GenerateRegular(const RegularForm& params) {
    using Tones = RegularForm::Tones;
    constexpr int kLines = 2;
    form = params.number;
    if (params.tones == Tones::RandomRow) {
        anchorDegree = NextRandom() % 2 == 0 ? NextRandom() % 3 + 1 : NextRandom() % 2 + 5;
    } else {
        anchorDegree = NextRandom() % 2 + 5;
    }
    sectionCount = params.sections;
    for (int s = 0; s < params.sections; ++s) {
        lineCount[s] = kLines;
        for (int l = 0; l < kLines; ++l) {
            noteCount[s][l] = params.notes;
        }
    }
    const int row = NextRandom() % 4;
    composing::RepairNoteUnit(noteUnit);
    variant = row + 1;

    // Line code of each verse line k (line k % 2 of section k / 2).
    std::int32_t lineCodes[8] = {};
    const int verseLines = params.sections * kLines;
    for (int k = 0; k < verseLines && params.tones != Tones::RandomRow; ++k) {
        const std::int32_t type = params.sections == 2 ? tables::quatrainArrangements[row][k]
                                                       : tables::regulatedArrangements[row][k];
        lineCodes[k] = type;
        if (params.tones == Tones::GroupedArrangement) {
            lineCodes[k] += 4 * (NextRandom() % 3);
        }
    }

    for (cursorSection = 0; cursorSection < params.sections; ++cursorSection) {
        const int s = cursorSection;
        const int rhythm = composing::DrawRhythmIndex();
        for (cursorLine = 0; cursorLine < kLines; ++cursorLine) {
            const int l = cursorLine;
            std::int32_t w = tables::rhythmPatterns[rhythm] + tables::kRhythmPadding;
            std::int32_t t = 0;
            if (params.tones == Tones::RandomRow) {
                // The closing line ends in the anchor's register, the first line in the other.
                const int q = NextRandom() % 39;
                const bool high = anchorDegree > 4;
                const int column = (l == 0) != high ? 1 : 0;
                t = tables::tonePatterns[q][column];
            } else {
                t = tables::ToneEntry(lineCodes[2 * s + l] - 1);
            }
            for (cursorNote = 0; cursorNote < params.notes; ++cursorNote) {
                const int n = cursorNote;
                duration[s][l][n] = (w % 2 + 1) * noteUnit;
                w /= 2;
                velocity[s][l][n] = NextRandom() % 60 + 60;
                const std::int32_t digit = t % 3;
                t /= 3;
                pitch[s][l][n] = composing::DegreeForDigit(digit);
                if (n == 0 && l == 1) {
                    velocity[s][l][n] = 120;
                    pitch[s][l][n] = static_cast<std::uint16_t>(anchorDegree);
                    duration[s][l][n] = 4 * noteUnit;
                } else if (n == 0) {
                    velocity[s][l][n] = 80;
                }
            }
        }
    }
    return true;
}

bool Song::GenerateQuatrain5() {
    return GenerateRegular({1, 2, 5, RegularForm::Tones::Arrangement});
}
bool Song::GenerateQuatrain7() {
    return GenerateRegular({2, 2, 7, RegularForm::Tones::GroupedArrangement});
}
bool Song::GenerateRegulated5() {
    return GenerateRegular({3, 4, 5, RegularForm::Tones::GroupedArrangement});
}
bool Song::GenerateRegulated7() {
    return GenerateRegular({4, 4, 7, RegularForm::Tones::GroupedArrangement});
}
bool Song::GenerateOldStyle5() {
    return GenerateRegular({5, 2, 5, RegularForm::Tones::RandomRow});
}
bool Song::GenerateOldStyle7() {
    return GenerateRegular({6, 2, 7, RegularForm::Tones::RandomRow});
}

}  // namespace sonvale
