#include <cstring>

#include "engine/Composer.h"
#include "engine/Composing.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "engine/Tables.h"

namespace sonvale {
namespace {

// Tone words hold nine digits, and the rhythm padding alternates long and
// short only up to slot 9. A poem's line may run to 13 characters: its tones
// come from the characters themselves, and bit 11 keeps the alternation going
// (slots 9 and 11 long, 10 and 12 short). Nothing below slot 10 changes, so
// lines of up to nine characters sound as a composed line would.
constexpr std::int32_t kLongLinePadding = 1 << 11;

// One base-3 digit per slot, 1 for 平 and 2 for 仄, slot 0 (the last
// character) least significant; 3^13 still fits an int32.
std::int32_t ToneWord(const PoemVerse& line) {
    std::int32_t word = 0;
    for (const PoemSyllable& c : line.chars) {
        word = word * 3 + (c.tone == Tone::Level ? 1 : 2);
    }
    return word;
}

const PoemSyllable& ClosingSyllable(const SongPoem& poem) {
    return poem.sections.back().lines.back().chars.back();
}

}  // namespace

bool Composer::GeneratePoemPiece(const SongPoem& poem, SeedSource& seeds) {
    if (!PoemFitsSong(poem)) {
        return false;
    }
    if (song_.style == SongStyle::kSinging) {
        return GenerateSungPiece(ToSungPoem(poem), seeds);
    }
    std::memset(song_.chord, 0, sizeof song_.chord);
    std::memset(song_.melisma, 0, sizeof song_.melisma);
    song_.beatsPerBar = 0;  // no metre
    song_.pickup = 0;
    random_.Seed(seeds.NextSeed());
    SetPoem(poem);
    ++song_.pieceNumber;
    song_.cursorSection = 0;
    song_.cursorLine = 0;
    song_.cursorNote = 0;
    FinishPiece();
    song_.cursorNote = song_.noteCount[0][0] - 1;
    return true;
}

// The draws of the form's own generator, in its order, with the poem's tones
// where the generator would take a tone word and the poem's shape where the
// lyric form would draw one.
void Composer::SetPoem(const SongPoem& poem) {
    const std::int32_t form = poem.form;
    song_.form = form;
    // The poem's own closing character decides the closing register, so a
    // 仄-rhymed poem closes low; the draws are those of the composed form.
    const bool high = ClosingSyllable(poem).tone == Tone::Level;
    if (form > 4) {
        random_.Next();  // the composed forms' choice of register
    }
    const std::int32_t draw = random_.Next();
    song_.anchorDegree = high ? draw % 2 + 5 : draw % 3 + 1;
    if (form != 7) {
        const int row = random_.Next() % 4;
        composing::RepairNoteUnit(random_, song_.noteUnit);
        song_.variant = row + 1;
    } else {
        composing::RepairNoteUnit(random_, song_.noteUnit);
        song_.variant = 0;
    }
    if (form >= 2 && form <= 4) {
        for (const SongPoemSection& section : poem.sections) {
            for (std::size_t l = 0; l < section.lines.size(); ++l) {
                random_.Next();  // the line's group, which the poem's tones replace
            }
        }
    }

    song_.sectionCount = static_cast<std::int32_t>(poem.sections.size());
    for (song_.cursorSection = 0; song_.cursorSection < song_.sectionCount; ++song_.cursorSection) {
        const int s = song_.cursorSection;
        const SongPoemSection& section = poem.sections[static_cast<std::size_t>(s)];
        song_.lineCount[s] = static_cast<std::int32_t>(section.lines.size());
        for (int l = 0; l < song_.lineCount[s]; ++l) {
            song_.noteCount[s][l] =
                static_cast<std::int32_t>(section.lines[static_cast<std::size_t>(l)].chars.size());
        }
        const int rhythm = composing::DrawRhythmIndex(random_);
        const std::int32_t rhythmWord =
            tables::rhythmPatterns[rhythm] + tables::kRhythmPadding + kLongLinePadding;
        for (song_.cursorLine = 0; song_.cursorLine < song_.lineCount[s]; ++song_.cursorLine) {
            if (form == 5 || form == 6) {
                random_.Next();  // the line's row of tone words, which the poem replaces
            }
            const PoemVerse& line = section.lines[static_cast<std::size_t>(song_.cursorLine)];
            FillLine(song_.cursorLine, ToneWord(line), rhythmWord, EvenRule::Plain);
        }
    }
}

bool GeneratePoemPiece(Song& song, const SongPoem& poem, SeedSource& seeds) {
    Random random;
    return Composer(song, random).GeneratePoemPiece(poem, seeds);
}

}  // namespace sonvale
