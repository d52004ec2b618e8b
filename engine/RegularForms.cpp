/*
 * Composes the six regular forms with one procedure driven by a small parameter record.
 * GenerateRegular first fixes the piece's shape, anchor degree and variant, then picks line codes
 * for the arranged forms, and last fills the notes line by line from a rhythm word and a tone
 * word. The random draws are interleaved with these steps, so changing their order changes the
 * piece a seed gives.
 */
#include "engine/Composer.h"
#include "engine/Composing.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "engine/Tables.h"

namespace sonvale {

// The six regular forms are one procedure with these parameters.
struct Composer::RegularForm {
    // The first two take line codes from an arrangement table, the second shifting them by a drawn
    // group; RandomRow skips the codes and draws a table row for every line.
    enum class Tones { Arrangement, GroupedArrangement, RandomRow };

    std::int32_t number;
    int sections;
    int notes;
    Tones tones;
};

bool Composer::GenerateRegular(const RegularForm& params) {
    using Tones = RegularForm::Tones;
    constexpr int kLines = 2;
    song_.form = params.number;
    if (params.tones == Tones::RandomRow) {
        // Only these forms can have a low anchor, 1 to 3; the others get 5 or 6.
        song_.anchorDegree =
            random_.Next() % 2 == 0 ? random_.Next() % 3 + 1 : random_.Next() % 2 + 5;
    } else {
        song_.anchorDegree = random_.Next() % 2 + 5;
    }
    song_.sectionCount = params.sections;
    for (int s = 0; s < params.sections; ++s) {
        song_.lineCount[s] = kLines;
        for (int l = 0; l < kLines; ++l) {
            song_.noteCount[s][l] = params.notes;
        }
    }
    const int row = random_.Next() % 4;
    composing::RepairNoteUnit(random_, song_.noteUnit);
    song_.variant = row + 1;

    // Line code of each verse line k (line k % 2 of section k / 2).
    std::int32_t lineCodes[8] = {};
    const int verseLines = params.sections * kLines;
    for (int k = 0; k < verseLines && params.tones != Tones::RandomRow; ++k) {
        const std::int32_t type = params.sections == 2 ? tables::quatrainArrangements[row][k]
                                                       : tables::regulatedArrangements[row][k];
        lineCodes[k] = type;
        if (params.tones == Tones::GroupedArrangement) {
            // Adds 0, 4 or 8, so type 3 becomes code 3, 7 or 11.
            lineCodes[k] += 4 * (random_.Next() % 3);
        }
    }

    for (song_.cursorSection = 0; song_.cursorSection < params.sections; ++song_.cursorSection) {
        const int s = song_.cursorSection;
        const int rhythm = composing::DrawRhythmIndex(random_);
        for (song_.cursorLine = 0; song_.cursorLine < kLines; ++song_.cursorLine) {
            const int l = song_.cursorLine;
            // The loop below consumes the word bit by bit, so both lines of a section start again
            // from the same rhythm.
            std::int32_t w = tables::rhythmPatterns[rhythm] + tables::kRhythmPadding;
            std::int32_t t = 0;
            if (params.tones == Tones::RandomRow) {
                // The closing line ends in the anchor's register, the first line in the other.
                const int q = random_.Next() % 39;
                const bool high = song_.anchorDegree > 4;
                // Column 1 serves the high register: with anchor 5 the first line reads column 0
                // and the closing line column 1; with anchor 2 it is the reverse.
                const int column = (l == 0) != high ? 1 : 0;
                t = tables::tonePatterns[q][column];
            } else {
                // Line codes count from 1, table entries from 0.
                t = tables::ToneEntry(lineCodes[2 * s + l] - 1);
            }
            toneWords_[s][l] = t;
            for (song_.cursorNote = 0; song_.cursorNote < params.notes; ++song_.cursorNote) {
                const int n = song_.cursorNote;
                // The lowest bit belongs to slot 0, the last note to sound; a 1 makes the note two
                // units long, a 0 one unit.
                song_.duration[s][l][n] = (w % 2 + 1) * song_.noteUnit;
                w /= 2;
                song_.velocity[s][l][n] = random_.Next() % 60 + 60;
                const std::int32_t digit = t % 3;
                t /= 3;
                song_.pitch[s][l][n] = composing::DegreeForDigit(random_, digit);
                // The section's last note is overwritten with a loud anchor of four units. Its
                // velocity draw has already been made, so later draws do not shift.
                if (n == 0 && l == 1) {
                    song_.velocity[s][l][n] = 120;
                    song_.pitch[s][l][n] = static_cast<std::uint16_t>(song_.anchorDegree);
                    song_.duration[s][l][n] = 4 * song_.noteUnit;
                } else if (n == 0) {
                    song_.velocity[s][l][n] = 80;
                }
            }
        }
    }
    return true;
}

bool Composer::GenerateQuatrain5() {
    // The record reads form number, sections, notes per line: here 2 sections of 2 lines of 5
    // notes, 20 in all.
    return GenerateRegular({1, 2, 5, RegularForm::Tones::Arrangement});
}
bool Composer::GenerateQuatrain7() {
    return GenerateRegular({2, 2, 7, RegularForm::Tones::GroupedArrangement});
}
bool Composer::GenerateRegulated5() {
    return GenerateRegular({3, 4, 5, RegularForm::Tones::GroupedArrangement});
}
bool Composer::GenerateRegulated7() {
    return GenerateRegular({4, 4, 7, RegularForm::Tones::GroupedArrangement});
}
bool Composer::GenerateOldStyle5() {
    return GenerateRegular({5, 2, 5, RegularForm::Tones::RandomRow});
}
bool Composer::GenerateOldStyle7() {
    return GenerateRegular({6, 2, 7, RegularForm::Tones::RandomRow});
}

}  // namespace sonvale
