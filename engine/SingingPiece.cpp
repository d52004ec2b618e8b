/*
 * Takes a poem through checking, drafting and composing into a finished Song. A poem arrives
 * either converted from a SongPoem, cut to the Song's limits, or rebuilt from the tone words and
 * counts the Composer holds. GenerateSungPiece rejects a poem that does not fit, clears what the
 * writer fills only in part, seeds the generator, and runs the planning stages over one Draft
 * before setting the cursor on the first note.
 */
#include <algorithm>
#include <cstring>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/SingingDraft.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// Sections, lines and characters beyond the limits are dropped silently. Tones come out as 1 for
// level and 2 for anything else, so 0, the free tone, arises only in pattern poems.
SungPoem ToSungPoem(const SongPoem& poem) {
    SungPoem sung;
    sung.form = poem.form;
    sung.sectionCount =
        static_cast<std::int32_t>(std::min<std::size_t>(poem.sections.size(), kMaxSections));
    for (int s = 0; s < sung.sectionCount; ++s) {
        const auto& lines = poem.sections[static_cast<std::size_t>(s)].lines;
        sung.lineCount[s] =
            static_cast<std::int32_t>(std::min<std::size_t>(lines.size(), kMaxLines));
        for (int l = 0; l < sung.lineCount[s]; ++l) {
            const auto& chars = lines[static_cast<std::size_t>(l)].chars;
            SungLine& line = sung.lines[s][l];
            line.count = static_cast<std::int32_t>(std::min<std::size_t>(chars.size(), kMaxNotes));
            for (int i = 0; i < line.count; ++i) {
                const PoemSyllable& c = chars[static_cast<std::size_t>(i)];
                line.syllables[i].tone = c.tone == Tone::Level ? 1 : 2;
                line.syllables[i].rhyme = c.rhyme;
                line.syllables[i].entering = c.entering;
            }
        }
    }
    return sung;
}

// Guards the fixed-size arrays that later steps index without checks. Empty sections and lines
// fail too, since later code reads a line's last character at count - 1.
bool SungPoemFitsSong(const SungPoem& poem) {
    if (poem.form < 1 || poem.form > 7 || poem.sectionCount < 1 ||
        poem.sectionCount > kMaxSections) {
        return false;
    }
    for (int s = 0; s < poem.sectionCount; ++s) {
        if (poem.lineCount[s] < 1 || poem.lineCount[s] > kMaxLines) {
            return false;
        }
        for (int l = 0; l < poem.lineCount[s]; ++l) {
            const SungLine& line = poem.lines[s][l];
            if (line.count < 1 || line.count > kMaxNotes) {
                return false;
            }
            for (int i = 0; i < line.count; ++i) {
                if (line.syllables[i].tone > 2) {
                    return false;
                }
            }
        }
    }
    return true;
}

namespace singing {

void StartDraft(const SungPoem& poem, Draft& draft) {
    draft.sectionCount = poem.sectionCount;
    draft.lineCount = 0;
    draft.syllableCount = 0;
    for (int s = 0; s < poem.sectionCount; ++s) {
        for (int l = 0; l < poem.lineCount[s]; ++l) {
            const SungLine& text = poem.lines[s][l];
            Line& line = draft.lines[draft.lineCount++];
            // Clears whatever the slot held, so fields that later stages fill start from their
            // defaults.
            line = Line{};
            line.section = s;
            line.line = l;
            line.first = draft.syllableCount;
            line.count = text.count;
            line.upper = l + 1 < poem.lineCount[s];
            for (int i = 0; i < text.count; ++i) {
                Syllable& c = draft.syllables[draft.syllableCount++];
                c = Syllable{};
                c.tone = text.syllables[i].tone;
                c.rhyme = text.syllables[i].rhyme;
                c.entering = text.syllables[i].entering;
                c.lineEnd = i + 1 == text.count;
                // Every second character is a stop, except at the line's end: five characters give
                // stops at indexes 1 and 3, seven at 1, 3 and 5.
                c.stop = i % 2 == 1 && !c.lineEnd;
                c.closing = c.lineEnd && !line.upper;
            }
        }
    }
}

}  // namespace singing

void Composer::ComposeSinging(const SungPoem& poem) {
    // Each stage builds on the draft left by those before it: WritePiece needs the lengths from
    // PlanRhythm as well as pitches and passing notes, so it must run last.
    singing::Draft draft;
    singing::StartDraft(poem, draft);
    singing::PlanRhythm(random_, draft);
    singing::PlanMelody(random_, draft);
    singing::AddPassingNotes(draft);
    singing::WritePiece(random_, draft, song_);
}

// Expects noteCount to hold plain character counts. WritePiece overwrites it with counts that
// include passing notes and breaths, so call this before composing into the same song.
SungPoem Composer::PatternPoem() const {
    SungPoem poem;
    poem.form = song_.form;
    poem.sectionCount = song_.sectionCount;
    for (int s = 0; s < poem.sectionCount; ++s) {
        poem.lineCount[s] = song_.lineCount[s];
        for (int l = 0; l < poem.lineCount[s]; ++l) {
            SungLine& line = poem.lines[s][l];
            line.count = song_.noteCount[s][l];
            std::int32_t word = toneWords_[s][l];
            for (int n = 0; n < line.count; ++n) {
                // The word holds one base-3 digit per character, the last character lowest. With
                // two characters, 5 gives tone 2 for the second and 1 for the first.
                line.syllables[line.count - 1 - n].tone = static_cast<std::uint8_t>(word % 3);
                word /= 3;
            }
            // The closing line rhymes, and a quatrain's first line when it ends level.
            SungSyllable& last = line.syllables[line.count - 1];
            last.rhyme = l + 1 == poem.lineCount[s] ||
                         (poem.form <= 4 && s == 0 && l == 0 && last.tone == 1);
        }
    }
    return poem;
}

bool Composer::GenerateSungPiece(const SungPoem& poem, SeedSource& seeds) {
    // Checked before anything is touched, so a refused poem leaves the song as it was and takes no
    // seed.
    if (!SungPoemFitsSong(poem)) {
        return false;
    }
    // AddChords writes only where the chord changes, so chords of the previous piece would
    // otherwise show through.
    std::memset(song_.chord, 0, sizeof song_.chord);
    std::memset(song_.melisma, 0, sizeof song_.melisma);
    random_.Seed(seeds.NextSeed());
    song_.form = poem.form;
    song_.variant = 0;
    song_.style = SongStyle::kSinging;
    ComposeSinging(poem);
    ++song_.pieceNumber;
    song_.cursorSection = 0;
    song_.cursorLine = 0;
    // Slots run backwards, so the highest one is the first note in time. This has to follow
    // ComposeSinging, which sets noteCount.
    song_.cursorNote = song_.noteCount[0][0] - 1;
    return true;
}

// Out-of-range indexes give 0, which also reads as a line of free tones, so the result alone
// cannot tell the two apart.
std::int32_t Composer::LineToneWord(int section, int line) const {
    if (section < 0 || section >= kMaxSections || line < 0 || line >= kMaxLines) {
        return 0;
    }
    return toneWords_[section][line];
}

bool GenerateSungPiece(Song& song, const SungPoem& poem, SeedSource& seeds) {
    // Needs no seeding here, as the member function seeds the generator before composing.
    Random random;
    return Composer(song, random).GenerateSungPiece(poem, seeds);
}

}  // namespace sonvale
