/*
 * Composes singing pieces from poems and from the composed forms, and checks them against the
 * rules of setting words. Sung writes poems as short digit strings, Plain turns them into the poem
 * type of the classic path, and Broken walks a finished song, using NotesInTime and
 * SyllableLengths, and returns the rules it breaks as text. Slots run backwards in time, so slot 0
 * sounds last in its line. Later tests cover refused poems, octave marks, and the closing note of
 * classic poem pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {
namespace {

constexpr std::int64_t kClock = 1700000000;

SeedSource FixedSeeds(std::int32_t counter = 0) {
    // A constant clock leaves the counter as the only thing that varies between sources, so equal
    // counters can be expected to give equal pieces.
    return SeedSource([] { return kClock; }, counter);
}

// A poem of tone digits, one string per line: 1 平, 2 仄, 0 free; an r after
// a character marks a rhyme, an e an entering tone (入声).
SungPoem Sung(std::int32_t form, const std::vector<std::vector<std::string>>& sections) {
    SungPoem poem;
    poem.form = form;
    poem.sectionCount = static_cast<std::int32_t>(sections.size());
    for (int s = 0; s < poem.sectionCount; ++s) {
        const auto& lines = sections[static_cast<std::size_t>(s)];
        poem.lineCount[s] = static_cast<std::int32_t>(lines.size());
        for (int l = 0; l < poem.lineCount[s]; ++l) {
            SungLine& line = poem.lines[s][l];
            for (const char c : lines[static_cast<std::size_t>(l)]) {
                // A mark applies to the syllable just written, so it must follow a digit; 2er is
                // one oblique syllable with both flags set.
                if (c == 'r' || c == 'e') {
                    (c == 'r' ? line.syllables[line.count - 1].rhyme
                              : line.syllables[line.count - 1].entering) = true;
                } else {
                    line.syllables[line.count++].tone = static_cast<std::uint8_t>(c - '0');
                }
            }
        }
    }
    return poem;
}

// The same as a set poem, for the classic path.
SongPoem Plain(const SungPoem& sung) {
    SongPoem poem;
    poem.form = sung.form;
    for (int s = 0; s < sung.sectionCount; ++s) {
        SongPoemSection& section = poem.sections.emplace_back();
        for (int l = 0; l < sung.lineCount[s]; ++l) {
            PoemVerse& verse = section.lines.emplace_back();
            for (int i = 0; i < sung.lines[s][l].count; ++i) {
                const SungSyllable& c = sung.lines[s][l].syllables[i];
                PoemSyllable& out = verse.chars.emplace_back();
                // A free tone has no counterpart here and becomes oblique; the entering mark is
                // not carried over.
                out.text = c.tone == 1 ? "平" : "仄";
                out.tone = c.tone == 1 ? Tone::Level : Tone::Oblique;
                out.rhyme = c.rhyme;
            }
        }
    }
    return poem;
}

// One note in time order.
struct Note {
    int section = 0;
    int line = 0;
    int slot = 0;
    // Start in note units, counted from the beginning of the piece.
    std::int32_t time = 0;
    std::int32_t length = 0;
    std::uint16_t pitch = 0;
    bool rest = false;
    bool melisma = false;
    std::int32_t chord = 0;
};

std::vector<Note> NotesInTime(const Song& song) {
    std::vector<Note> notes;
    std::int32_t time = 0;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            // The highest slot sounds first, so slots count down. Durations 2, 4 and 8 in slots 0
            // to 2 start at 12, 8 and 0. Time runs on across lines and sections, rests included,
            // so it can be set against the bars.
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                const std::uint16_t pitch = song.pitch[s][l][n];
                notes.push_back({s, l, n, time, song.duration[s][l][n], pitch, (pitch & 15) == 0,
                                 song.melisma[s][l][n] != 0, song.chord[s][l][n]});
                time += song.duration[s][l][n];
            }
        }
    }
    return notes;
}

bool InClass(std::uint8_t tone, std::uint16_t pitch) {
    // The mask drops the octave mark: 6 - 16 is stored as 0xFFF6, whose low four bits are still 6.
    const int degree = pitch & 15;
    return tone == 1   ? degree == 5 || degree == 6
           : tone == 2 ? degree >= 1 && degree <= 3
                       : degree != 0 && degree != 4 && degree != 7;
}

// Lengths of the syllables of line (s, l), in reading order: each its first
// note and the melisma notes after it.
std::vector<std::int32_t> SyllableLengths(const Song& song, int s, int l) {
    std::vector<std::int32_t> lengths;
    for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
        // A rest belongs to no syllable, so the breath at a line's end does not lengthen its last
        // one.
        if ((song.pitch[s][l][n] & 15) == 0) {
            continue;
        }
        if (song.melisma[s][l][n] != 0) {
            // Needs an earlier syllable in the line, since it extends the last entry.
            lengths.back() += song.duration[s][l][n];
        } else {
            lengths.push_back(song.duration[s][l][n]);
        }
    }
    return lengths;
}

bool Strong(const Song& song, std::int32_t time) {
    const std::int32_t bar = song.beatsPerBar * kSungQuarter;
    // Within the pickup the difference is negative and so is its remainder; adding a bar and
    // reducing again brings it into range. With a bar of 16 and a pickup of 4, time 0 becomes 12
    // and is weak, while times 4 and 12 become 0 and 8 and are strong.
    return ((time - song.pickup) % bar + bar) % bar % 8 == 0;
}

// Everything a singing setting of `poem` promises; empty when it keeps them.
std::string Broken(const Song& song, const SungPoem& poem) {
    std::string out;
    const auto fail = [&](const std::string& what, int s, int l) {
        out += what + " @" + std::to_string(s) + "." + std::to_string(l) + "; ";
    };
    // Checked first and returned at once, because Strong and the bar length, a divisor below,
    // depend on a valid metre.
    if (song.style != SongStyle::kSinging || song.noteUnit != kSungQuarter ||
        (song.beatsPerBar != 2 && song.beatsPerBar != 4) || song.pickup < 0 ||
        song.pickup >= song.beatsPerBar * kSungQuarter) {
        return "metre";
    }
    if (song.sectionCount != poem.sectionCount) {
        return "sections";
    }
    const std::int32_t bar = song.beatsPerBar * kSungQuarter;
    const int lastSection = song.sectionCount - 1;
    for (int s = 0; s < song.sectionCount; ++s) {
        // Counts must match before the poem and the song are indexed side by side.
        if (song.lineCount[s] != poem.lineCount[s]) {
            return "lines";
        }
        for (int l = 0; l < song.lineCount[s]; ++l) {
            const SungLine& text = poem.lines[s][l];
            const int k = song.noteCount[s][l];
            int slots[kMaxNotes];
            const int count = SyllableSlots(song, s, l, slots);
            // The checks below index slots and lengths by the poem's characters, so a mismatch
            // skips the rest of this line.
            if (count != text.count) {
                fail("one note per character", s, l);
                continue;
            }
            std::int32_t total = 0;
            for (int n = 0; n < k; ++n) {
                total += song.duration[s][l][n];
            }
            // The closing rest counts too: a line with its breath fills whole bars, which keeps
            // the next line at the same point of the bar.
            if (total % bar != 0) {
                fail("line off the bar grid", s, l);
            }
            const bool finalLine = s == lastSection && l == song.lineCount[s] - 1;
            const bool rests = (song.pitch[s][l][0] & 15) == 0;
            // A line must end in a rest unless it is the last of the piece or has kMaxNotes
            // characters, whose notes take up every slot.
            if (rests != (!finalLine && text.count < kMaxNotes)) {
                fail("breath", s, l);
            }
            if (song.melisma[s][l][k - 1] != 0) {
                fail("melisma starts the line", s, l);
            }
            const std::vector<std::int32_t> lengths = SyllableLengths(song, s, l);
            // The longest syllable before the last. With a single syllable that range would be
            // empty and have no maximum to read, so the syllable is compared with itself and
            // passes.
            const std::int32_t longestBefore =
                *std::max_element(lengths.begin(), lengths.end() - 1 + (count == 1 ? 1 : 0));
            for (int i = 0; i < count; ++i) {
                const SungSyllable& c = text.syllables[i];
                const std::int32_t length = lengths[static_cast<std::size_t>(i)];
                if (!InClass(c.tone, song.pitch[s][l][slots[i]])) {
                    fail("class of character " + std::to_string(i), s, l);
                }
                const bool end = i + 1 == count;
                // Before the line's end, an entering tone lasts exactly 2, and every second
                // character is a stop whose length depends on its tone. In 22112 character 1 is
                // oblique and lasts at most 4, while character 3 is level and lasts at least 6.
                // The last character follows the rules of its own further down.
                if (!end && c.entering && length != 2) {
                    fail("入声 not clipped", s, l);
                } else if (!end && i % 2 == 1 && c.tone == 1 && length < 6) {
                    fail("level stop short", s, l);
                } else if (!end && i % 2 == 1 && c.tone == 2 && length > 4) {
                    fail("oblique stop long", s, l);
                } else if (end && !finalLine && c.entering && count < kMaxNotes && length > 4) {
                    // The piece's last line is exempt, because its closing note must be longer
                    // than any other.
                    fail("入声 rhyme not clipped", s, l);
                } else if (end && !c.entering && c.rhyme && length < longestBefore) {
                    fail("rhyme not held longest", s, l);
                }
            }
        }
    }
    const std::vector<Note> notes = NotesInTime(song);
    std::int32_t lowest = 1000;
    std::int32_t highest = 0;
    // Carries the latest chord to the end, where it must be the one on the anchor degree.
    std::int32_t chord = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& note = notes[i];
        // A melisma prolongs the note sounding before it, so it can neither open the piece nor
        // follow a breath.
        if (note.melisma && (i == 0 || notes[i - 1].rest)) {
            fail("melisma after a rest", note.section, note.line);
        }
        if (note.rest) {
            if (note.chord != 0) {
                fail("chord on a rest", note.section, note.line);
            }
            // Rests stay out of the range and the length comparison.
            continue;
        }
        const std::int32_t midi = DegreeToMidiNote(song, note.pitch);
        if (midi == 0) {
            fail("silent note", note.section, note.line);
        }
        lowest = std::min(lowest, midi);
        highest = std::max(highest, midi);
        if (note.chord != 0) {
            // Steps from the chord's root up to the note, wrapped to seven degrees: 0, 2 and 4 are
            // the triad's root, third and fifth. Note 1 over chord 6 gives (1 - 6 + 7) % 7 = 2 and
            // passes; note 6 over chord 1 gives 5 and fails.
            const int above = ((note.pitch & 15) - note.chord + 7) % 7;
            if (note.chord < 1 || note.chord > 6 || (above != 0 && above != 2 && above != 4)) {
                fail("chord without its note", note.section, note.line);
            }
            // The last note may take its chord wherever it falls.
            if (!Strong(song, note.time) && i + 1 != notes.size()) {
                fail("chord off the bar lines and half-bars", note.section, note.line);
            }
            chord = note.chord;
        }
        if (i + 1 != notes.size() && note.length >= notes.back().length) {
            fail("a note as long as the last", note.section, note.line);
        }
    }
    // 17 semitones are an octave and a fourth.
    if (highest - lowest > 17) {
        out += "range " + std::to_string(highest - lowest) + "; ";
    }
    const SungLine& lastLine = poem.lines[lastSection][poem.lineCount[lastSection] - 1];
    const Note& last = notes.back();
    // The piece closes on the anchor degree, in the class of the poem's last character, over the
    // chord built on that same degree.
    if ((last.pitch & 15) != song.anchorDegree ||
        !InClass(lastLine.syllables[lastLine.count - 1].tone, last.pitch) ||
        chord != song.anchorDegree) {
        out += "final; ";
    }
    return out;
}

const std::vector<std::pair<const char*, SungPoem>>& Poems() {
    // Built once and kept for the whole run, so references into it stay valid. The last two
    // entries reach the edges: thirteen characters leave no slot for a breath, and a one-character
    // line has no syllable before its last.
    static const std::vector<std::pair<const char*, SungPoem>> poems = {
        {"五言绝句", Sung(1, {{"22112e", "112e21r"}, {"2e1122e", "222e11r"}})},
        {"七言绝句", Sung(2, {{"2211122", "2e12e2211r"}, {"1112112e", "12e11221r"}})},
        {"五言律诗, 仄 rhymes", Sung(3, {{"11212er", "22112er"},
                                         {"11122", "2e2112er"},
                                         {"12211", "21122r"},
                                         {"22211", "1122e2er"}})},
        {"七言律诗", Sung(4, {{"2211221r", "1122211r"},
                              {"1122112", "2211221r"},
                              {"2211122", "1122211r"},
                              {"1122112", "2211221r"}})},
        {"五言古体", Sung(5, {{"11212er", "22112er"}, {"11121", "2e2112er"}})},
        {"七言古体", Sung(6, {{"2112211", "1121122r"}, {"2221112", "1122211r"}})},
        {"长短句",
         Sung(7, {{"221122", "22112e2r"}, {"22112", "22112r"}, {"12r", "12r", "1212e22r"}})},
        {"a line of thirteen", Sung(7, {{"2121212121212", "21122r"}})},
        {"one-character lines", Sung(7, {{"1", "2r"}, {"2", "1r"}})},
    };
    return poems;
}

TEST(Singing, PoemsOfEveryForm) {
    for (const auto& [name, poem] : Poems()) {
        for (std::int32_t counter = 0; counter < 40; ++counter) {
            Song song;
            SeedSource seeds = FixedSeeds(counter);
            ASSERT_TRUE(GenerateSungPiece(song, poem, seeds)) << name;
            EXPECT_EQ(song.form, poem.form);
            // The cursor stands on the first note in time, the highest slot of the first line.
            EXPECT_EQ(song.cursorNote, song.noteCount[0][0] - 1);
            EXPECT_EQ(song.currentChord, 0);
            EXPECT_EQ(Broken(song, poem), "") << name << ", counter " << counter;
        }
    }
}

TEST(Singing, TheSameSeedGivesTheSameMelody) {
    for (const auto& [name, poem] : Poems()) {
        Song first;
        Song again;
        SeedSource a = FixedSeeds(7);
        SeedSource b = FixedSeeds(7);
        GenerateSungPiece(first, poem, a);
        GenerateSungPiece(again, poem, b);
        // Whole arrays are compared, so slots beyond the notes in use must agree as well.
        EXPECT_EQ(std::memcmp(first.pitch, again.pitch, sizeof first.pitch), 0) << name;
        EXPECT_EQ(std::memcmp(first.duration, again.duration, sizeof first.duration), 0) << name;
        EXPECT_EQ(std::memcmp(first.chord, again.chord, sizeof first.chord), 0) << name;
        EXPECT_EQ(std::memcmp(first.melisma, again.melisma, sizeof first.melisma), 0) << name;
        EXPECT_EQ(first.pickup, again.pickup);
        EXPECT_EQ(first.beatsPerBar, again.beatsPerBar);
        // The next seeds give other melodies.
        bool other = false;
        for (std::int32_t counter = 8; counter < 12; ++counter) {
            Song next;
            SeedSource c = FixedSeeds(counter);
            GenerateSungPiece(next, poem, c);
            other = other || std::memcmp(first.pitch, next.pitch, sizeof first.pitch) != 0;
        }
        EXPECT_TRUE(other) << name;
    }
}

TEST(Singing, ComposedPiecesSingTheirFormsPatterns) {
    for (std::int32_t form = 1; form <= 7; ++form) {
        for (std::int32_t counter = 0; counter < 30; ++counter) {
            Song classic;
            Song sung;
            sung.style = SongStyle::kSinging;
            SeedSource a = FixedSeeds(counter);
            SeedSource b = FixedSeeds(counter);
            // Equal counters seed both pieces alike, so the classic one gives the section, line
            // and note counts to expect of the sung one.
            GeneratePiece(classic, form, a);
            Random random;
            // The composer is held here because LineToneWord is asked for the words of the
            // finished piece.
            Composer composer(sung, random);
            composer.GeneratePiece(form, b);
            // The classic form's shape, one syllable per note, each in the
            // class of its pattern's digit.
            SungPoem pattern;
            pattern.form = form;
            pattern.sectionCount = classic.sectionCount;
            for (int s = 0; s < classic.sectionCount; ++s) {
                pattern.lineCount[s] = classic.lineCount[s];
                for (int l = 0; l < classic.lineCount[s]; ++l) {
                    SungLine& line = pattern.lines[s][l];
                    line.count = classic.noteCount[s][l];
                    std::int32_t word = composer.LineToneWord(s, l);
                    for (int n = 0; n < line.count; ++n, word /= 3) {
                        // The low digit belongs to the last character, hence the index from the
                        // end: with five notes, 18698 fills tones 2, 2, 1, 1, 2 in reading order.
                        line.syllables[line.count - 1 - n].tone =
                            static_cast<std::uint8_t>(word % 3);
                    }
                }
            }
            EXPECT_EQ(sung.pieceNumber, 1);
            EXPECT_EQ(Broken(sung, pattern), "") << "form " << form << ", counter " << counter;
        }
    }
}

TEST(Singing, APoemFollowsTheSongsStyle) {
    const SungPoem& poem = Poems()[0].second;
    Song styled;
    styled.style = SongStyle::kSinging;
    // Left in the default style on purpose of the comparison: GenerateSungPiece sets the singing
    // style itself, while GeneratePoemPiece goes by the style it finds.
    Song direct;
    SeedSource a = FixedSeeds(3);
    SeedSource b = FixedSeeds(3);
    ASSERT_TRUE(GeneratePoemPiece(styled, Plain(poem), a));
    // Also passed through Plain, so both sides start from the same poem, without its entering
    // marks.
    ASSERT_TRUE(GenerateSungPiece(direct, ToSungPoem(Plain(poem)), b));
    EXPECT_EQ(std::memcmp(styled.pitch, direct.pitch, sizeof styled.pitch), 0);
    EXPECT_EQ(std::memcmp(styled.duration, direct.duration, sizeof styled.duration), 0);
    EXPECT_EQ(std::memcmp(styled.chord, direct.chord, sizeof styled.chord), 0);
}

TEST(Singing, PoemsTheRecordCannotHoldAreRefused) {
    SungPoem badForm = Sung(8, {{"12"}});
    SungPoem badTone = Sung(7, {{"12"}});
    badTone.lines[0][0].syllables[0].tone = 3;
    SungPoem fourteen = Sung(7, {{"1212121212121"}});
    // The string fills thirteen syllables and the count alone is raised to 14, so no fourteenth
    // syllable is ever written.
    fourteen.lines[0][0].count = 14;
    const std::pair<const char*, SungPoem> cases[] = {
        {"no sections", Sung(7, {})},
        {"an empty line", Sung(7, {{""}})},
        {"five lines", Sung(7, {{"1", "1", "1", "1", "1"}})},
        {"fourteen characters", fourteen},
        {"form 8", badForm},
        {"tone 3", badTone},
    };
    for (const auto& [name, poem] : cases) {
        Song song;
        // Copied from this song, not built afresh, because construction draws a form and two fresh
        // songs can differ.
        const Song before = song;
        SeedSource seeds = FixedSeeds();
        EXPECT_FALSE(GenerateSungPiece(song, poem, seeds)) << name;
        // A refused poem must leave the song as it was, not partly written.
        EXPECT_EQ(std::memcmp(&song, &before, sizeof song), 0) << name;
    }
}

TEST(Singing, SyllablesAndOctaves) {
    Song song;
    song.keyOffset = 2;
    song.sectionCount = 1;
    song.lineCount[0] = 1;
    song.noteCount[0][0] = 4;
    // In time order: 5̣, a melisma 6̣, 1̇, a rest.
    const std::uint16_t pitches[4] = {0, 1 + 16, static_cast<std::uint16_t>(6 - 16),
                                      static_cast<std::uint16_t>(5 - 16)};
    // The list is in slot order, so it starts with the rest and ends with the note that sounds
    // first. The lowered 6 lands in slot 2, where the melisma flag is set.
    std::copy(pitches, pitches + 4, song.pitch[0][0]);
    song.melisma[0][0][2] = 1;
    int slots[kMaxNotes];
    // The classic style reads every note as a syllable and no octave marks.
    EXPECT_EQ(SyllableSlots(song, 0, 0, slots), 4);
    EXPECT_EQ(DegreeToMidiNote(song, pitches[3]), 0);
    EXPECT_EQ(DegreeToMidiNote(song, 5), 69);
    song.style = SongStyle::kSinging;
    ASSERT_EQ(SyllableSlots(song, 0, 0, slots), 2);
    // Slot 2, a melisma, and slot 0, a rest, are passed over.
    EXPECT_EQ(slots[0], 3);
    EXPECT_EQ(slots[1], 1);
    EXPECT_EQ(SyllableCount(song, 0, 0), 2);
    // 60 + 7 for degree 5, + 2 for the key and - 12 for the mark give 57; the raised 1 below is 60
    // + 0 + 2 + 12 = 74.
    EXPECT_EQ(DegreeToMidiNote(song, pitches[3]), 57);
    EXPECT_EQ(DegreeToMidiNote(song, pitches[2]), 59);
    EXPECT_EQ(DegreeToMidiNote(song, pitches[1]), 74);
    EXPECT_EQ(DegreeToMidiNote(song, 0), 0);
    EXPECT_EQ(DegreeToMidiNote(song, 5 + 32), 0);  // two octaves up is no mark
}

// The closing note's register follows the poem's own last character, in
// every form, with the draws of the composed form (its rhythm and velocities).
TEST(PoemClosing, FollowsThePoemsLastCharacter) {
    struct Case {
        const char* name;
        SungPoem poem;
        // True when the anchor must be 5 or 6, for a level last character; otherwise it must lie
        // below 5.
        bool high;
    };
    // Some poems close an earlier section in the other tone, so going by any section but the last
    // would fail them.
    const Case cases[] = {
        {"五言绝句 on 仄", Sung(1, {{"11221", "22112"}, {"11221", "22112"}}), false},
        {"五言绝句 on 平", Sung(1, {{"22112", "11221"}, {"22112", "11221"}}), true},
        {"七言律诗 on 仄",
         Sung(4, {{"2211221", "1122112"},
                  {"2211221", "1122112"},
                  {"2211221", "1122112"},
                  {"2211221", "1122112"}}),
         false},
        {"五言古体, 平 then 仄", Sung(5, {{"22211", "22111"}, {"11122", "22112"}}), false},
        {"七言古体, 仄 then 平", Sung(6, {{"1122112", "1122112"}, {"2211221", "2211221"}}), true},
        {"长短句, 仄 then 平", Sung(7, {{"1122", "22112"}, {"221", "112"}, {"12", "21"}}), true},
        {"长短句, 平 then 仄", Sung(7, {{"1122", "22111"}, {"12", "12"}}), false},
    };
    for (const Case& c : cases) {
        const SongPoem poem = Plain(c.poem);
        for (std::int32_t counter = 0; counter < 10; ++counter) {
            Song song;
            SeedSource seeds = FixedSeeds(counter);
            ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds)) << c.name;
            const int s = song.sectionCount - 1;
            EXPECT_EQ(song.anchorDegree >= 5, c.high) << c.name << ", counter " << counter;
            EXPECT_EQ(song.pitch[s][song.lineCount[s] - 1][0], song.anchorDegree) << c.name;
            // Poems of form 7 have lines of differing lengths, so a composed piece need not have
            // the same shape to compare with.
            if (c.poem.form == 7) {
                continue;
            }
            Song composed;
            // The same counter gives the same draws, so rhythm and velocities must match the
            // composed piece. Pitches are left out, as the poem may move the closing register.
            SeedSource same = FixedSeeds(counter);
            GeneratePiece(composed, c.poem.form, same);
            EXPECT_EQ(std::memcmp(song.duration, composed.duration, sizeof song.duration), 0)
                << c.name;
            EXPECT_EQ(std::memcmp(song.velocity, composed.velocity, sizeof song.velocity), 0)
                << c.name;
        }
    }
}

}  // namespace
}  // namespace sonvale
