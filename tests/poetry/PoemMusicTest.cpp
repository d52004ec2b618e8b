/*
 * Checks how a poem is turned into a piece and how it survives the way through text, song file and
 * score. A poem is read from characters or built from tone digits, GeneratePoemPiece sets it into
 * a Song, and helpers compare the song's degrees and counts with the poem's classes and lines.
 * Seeds come from a fixed clock value and a counter, so a run repeats exactly and a loop over
 * counters tries other melodies. A line's notes are stored from its end, slot 0 being the last one
 * sung, so comparisons with characters have to turn the index round.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "poetry/ReadPoem.h"
#include "poetry/SetPoem.h"
#include "score/Score.h"

namespace sonvale {
namespace {

constexpr std::int64_t kClock = 1700000000;

// Sources made with equal counters start from the same seed; tests that compare two generations
// give each song its own source.
SeedSource FixedSeeds(std::int32_t counter = 0) {
    return SeedSource([] { return kClock; }, counter);
}

// An override's index counts characters through the whole poem from 0, without the punctuation: in
// 白日依山尽，黄河 index 3 is 山 and 6 is 河. A text that cannot be read fails the test but does not stop
// it.
SongPoem Read(std::string_view text, std::vector<poetry::ToneOverride> overrides = {}) {
    poetry::Poem poem;
    poetry::ReadProblem problem;
    EXPECT_TRUE(poetry::ReadPoem(text, overrides, poem, problem)) << text;
    return poetry::ToSongPoem(poem);
}

// A poem of given tones, "12" meaning 平仄, one string per line.
SongPoem Tones(std::int32_t form, const std::vector<std::vector<std::string>>& sections) {
    SongPoem poem;
    poem.form = form;
    for (const auto& lines : sections) {
        // The reference stays valid because the next section is added only after this one is
        // filled; the same holds for `verse` within its section.
        SongPoemSection& section = poem.sections.emplace_back();
        for (const std::string& digits : lines) {
            PoemVerse& verse = section.lines.emplace_back();
            for (char d : digits) {
                PoemSyllable& c = verse.chars.emplace_back();
                // Any digit but '1' makes an oblique syllable. The text names the class itself, so
                // a mismatch message shows which class was wanted.
                c.text = d == '1' ? "平" : "仄";
                c.tone = d == '1' ? Tone::Level : Tone::Oblique;
            }
        }
    }
    return poem;
}

// Every character on its class's degrees, except the closing note and the
// note before it, which the closing rules may rewrite. Empty when all agree.
std::string Disagreements(const Song& song, const SongPoem& poem) {
    // The song's counts are used to index the poem unchecked, so the shapes have to agree before
    // this is called.
    std::string out;
    for (int s = 0; s < song.sectionCount; ++s) {
        const SongPoemSection& section = poem.sections[static_cast<std::size_t>(s)];
        for (int l = 0; l < song.lineCount[s]; ++l) {
            const PoemVerse& line = section.lines[static_cast<std::size_t>(l)];
            const int k = song.noteCount[s][l];
            for (int i = 0; i < k; ++i) {
                // Turns a character's place into its note slot: in a line of five, character 0 is
                // slot 4 and character 4 is slot 0.
                const int n = k - 1 - i;
                // Applies to the last line of each section, not only of the poem. With five notes,
                // characters 3 and 4 are passed over; a closing line of one character is passed
                // over whole.
                if (l == song.lineCount[s] - 1 && n <= 1) {
                    continue;
                }
                const int degree = song.pitch[s][l][n];
                const bool level = degree == 5 || degree == 6;
                const bool oblique = degree >= 1 && degree <= 3;
                const auto& c = line.chars[static_cast<std::size_t>(i)];
                // A degree of 4, or one outside 1 to 6, fails for either class.
                if (c.tone == Tone::Level ? !level : !oblique) {
                    out += c.text + "@" + std::to_string(s) + "." + std::to_string(l) + "." +
                           std::to_string(i) + "=" + std::to_string(degree) + " ";
                }
            }
        }
    }
    return out;
}

// Expects one note per character, so it suits the plain style only; a singing piece may give a
// syllable several notes. Each count is compared before the loop below it uses it, which keeps the
// indexing within the poem.
bool SameShape(const Song& song, const SongPoem& poem) {
    if (song.sectionCount != static_cast<int>(poem.sections.size())) {
        return false;
    }
    for (int s = 0; s < song.sectionCount; ++s) {
        const auto& lines = poem.sections[static_cast<std::size_t>(s)].lines;
        if (song.lineCount[s] != static_cast<int>(lines.size())) {
            return false;
        }
        for (int l = 0; l < song.lineCount[s]; ++l) {
            if (song.noteCount[s][l] !=
                static_cast<int>(lines[static_cast<std::size_t>(l)].chars.size())) {
                return false;
            }
        }
    }
    return true;
}

TEST(PoemMusic, EachClassSoundsOnItsDegrees) {
    struct Case {
        const char* name;
        SongPoem poem;
    };
    // The uneven poem runs from a line of one character to one of thirteen, the longest that is
    // accepted.
    const Case cases[] = {
        {"all level", Tones(5, {{"11111", "11111"}})},
        {"all oblique", Tones(6, {{"2222222", "2222222"}})},
        {"alternating", Tones(7, {{"121212", "212"}, {"1"}, {"2121212121212"}})},
    };
    for (const Case& c : cases) {
        // Repeated over forty seeds, as a single melody could land on the right degrees by chance.
        for (std::int32_t counter = 0; counter < 40; ++counter) {
            Song song;
            SeedSource seeds = FixedSeeds(counter);
            ASSERT_TRUE(GeneratePoemPiece(song, c.poem, seeds)) << c.name;
            ASSERT_TRUE(SameShape(song, c.poem)) << c.name;
            EXPECT_EQ(Disagreements(song, c.poem), "") << c.name << " counter " << counter;
        }
    }
}

TEST(PoemMusic, OnePoemOfEachForm) {
    struct Case {
        const char* text;
        std::int32_t form;
    };
    // The form follows from the lines alone. Four lines of five or seven characters give 1 or 2,
    // eight give 3 or 4, the six-line poems 5 or 6, and lines of uneven length 7.
    const Case cases[] = {
        {"白日依山尽，黄河入海流。欲穷千里目，更上一层楼。", 1},
        {"两个黄鹂鸣翠柳，一行白鹭上青天。\n窗含西岭千秋雪，门泊东吴万里船。", 2},
        {"国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。"
         "烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。",
         3},
        {"风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。"
         "万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。",
         4},
        {"慈母手中线，游子身上衣。临行密密缝，意恐迟迟归。谁言寸草心，报得三春晖。", 5},
        {"汉皇重色思倾国，御宇多年求不得。杨家有女初长成，养在深闺人未识。"
         "天生丽质难自弃，一朝选在君王侧。",
         6},
        {"常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。", 7},
    };
    for (const Case& c : cases) {
        const SongPoem poem = Read(c.text);
        ASSERT_EQ(poem.form, c.form) << c.text;
        Song song;
        SeedSource seeds = FixedSeeds(3);
        ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds)) << c.text;
        EXPECT_EQ(song.form, c.form);
        EXPECT_TRUE(SameShape(song, poem)) << c.text;
        EXPECT_EQ(Disagreements(song, poem), "") << c.text;
        EXPECT_EQ(song.pieceNumber, 1);
        EXPECT_EQ(song.currentChord, 0);

        // The same seed gives the same piece, the next seed another melody.
        Song again;
        SeedSource same = FixedSeeds(3);
        GeneratePoemPiece(again, poem, same);
        // The whole array is compared, slots past the end of a line included, so two new songs
        // must also agree where no note is set.
        EXPECT_EQ(std::memcmp(song.pitch, again.pitch, sizeof song.pitch), 0) << c.text;
        EXPECT_EQ(std::memcmp(song.chord, again.chord, sizeof song.chord), 0) << c.text;
        Song next;
        SeedSource after = FixedSeeds(4);
        GeneratePoemPiece(next, poem, after);
        // Only the degrees have to differ; chords could coincide under another seed.
        EXPECT_NE(std::memcmp(song.pitch, next.pitch, sizeof song.pitch), 0) << c.text;
    }
}

TEST(PoemMusic, RegularAndOldStyleFormsDrawAsComposedPieces) {
    // Rhythm and velocities come from the same draws as a composed piece of
    // the form, so only the degrees differ.
    for (std::int32_t form = 1; form <= 6; ++form) {
        // The poem needs the shape GeneratePiece gives the form, because the arrays below are
        // compared whole. Odd forms have five characters a line and even ones seven; 3 and 4 have
        // four couplets, the others two. Form 4 thus becomes eight lines of seven.
        const bool seven = form % 2 == 0;
        const std::size_t sections = form == 3 || form == 4 ? 4 : 2;
        const std::string line(seven ? 7 : 5, '2');
        const std::string closing = seven ? "1122112" : "21121";
        const SongPoem poem =
            Tones(form, std::vector<std::vector<std::string>>(sections, {line, closing}));
        for (std::int32_t noteUnit : {4, 0}) {
            Song composed;
            Song set;
            // Both songs enter with the same noteUnit, since a difference here would show up in
            // the durations and hide what is being tested.
            composed.noteUnit = set.noteUnit = noteUnit;
            // Two sources at one counter instead of a shared one, so that neither generation
            // starts where the other left off.
            SeedSource a = FixedSeeds(11);
            SeedSource b = FixedSeeds(11);
            GeneratePiece(composed, form, a);
            ASSERT_TRUE(GeneratePoemPiece(set, poem, b));
            EXPECT_EQ(set.noteUnit, composed.noteUnit) << form;
            EXPECT_EQ(set.variant, composed.variant) << form;
            EXPECT_EQ(std::memcmp(set.duration, composed.duration, sizeof set.duration), 0) << form;
            EXPECT_EQ(std::memcmp(set.velocity, composed.velocity, sizeof set.velocity), 0) << form;
        }
    }
}

TEST(PoemMusic, OldStyleClosesInTheRegisterOfItsRhyme) {
    for (std::int32_t counter = 0; counter < 20; ++counter) {
        Song level;
        Song oblique;
        SeedSource a = FixedSeeds(counter);
        SeedSource b = FixedSeeds(counter);
        // Only the last character of the closing line differs in what matters: "22111" ends level
        // and must anchor on 5 or above, "11222" ends oblique and must anchor on 3 or below.
        GeneratePoemPiece(level, Tones(5, {{"22222", "22111"}}), a);
        GeneratePoemPiece(oblique, Tones(5, {{"22111", "11222"}}), b);
        EXPECT_GE(level.anchorDegree, 5);
        EXPECT_LE(oblique.anchorDegree, 3);
        // Slot 0 of the second line is the last note sung, so the piece really ends on the anchor.
        EXPECT_EQ(level.pitch[0][1][0], level.anchorDegree);
    }
}

TEST(PoemMusic, ALineOfThirteenCharacters) {
    const SongPoem poem = Read("一二三四五六七八九十百千万，春眠不觉晓。");
    ASSERT_EQ(poem.sections.size(), 1u);
    ASSERT_EQ(poem.sections[0].lines.size(), 2u);
    Song song;
    // Fixed beforehand so that the long and short durations below can be given as numbers, 8 and
    // 4.
    song.noteUnit = 4;
    SeedSource seeds = FixedSeeds();
    ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds));
    ASSERT_EQ(song.noteCount[0][0], 13);
    EXPECT_EQ(Disagreements(song, poem), "");
    // Past slot 8 the line keeps alternating long and short.
    EXPECT_EQ(song.duration[0][0][9], 8);
    EXPECT_EQ(song.duration[0][0][10], 4);
    EXPECT_EQ(song.duration[0][0][11], 8);
    EXPECT_EQ(song.duration[0][0][12], 4);
    // Its chords fall on the first note and at a third and two thirds.
    for (int n = 0; n < 13; ++n) {
        // Slot n is sung after 12 - n others: 12 is the first note, 7 the sixth and 3 the tenth.
        // The remaining slots hold 0, no chord.
        EXPECT_EQ(song.chord[0][0][n] != 0, n == 12 || n == 7 || n == 3) << n;
    }
}

TEST(PoemMusic, AFlippedCharacterIsSetByItsNewClass) {
    const char* text = "床前明月光，疑是地上霜。举头望明月，低头思故乡。";
    const SongPoem plain = Read(text);
    // The override is chosen against the class the table gives, so it is a real change whichever
    // class that is.
    const bool wasLevel = plain.sections[0].lines[0].chars[0].tone == Tone::Level;
    const SongPoem flipped =
        Read(text, {{0, wasLevel ? poetry::Tone::Oblique : poetry::Tone::Level}});
    const PoemSyllable& first = flipped.sections[0].lines[0].chars[0];
    EXPECT_NE(first.tone, plain.sections[0].lines[0].chars[0].tone);
    // The source records that the class was set by hand, which is what lets the overrides be
    // recovered from a poem later.
    EXPECT_EQ(first.source, Source::User);
    for (std::int32_t counter = 0; counter < 10; ++counter) {
        Song song;
        SeedSource seeds = FixedSeeds(counter);
        GeneratePoemPiece(song, flipped, seeds);
        EXPECT_EQ(Disagreements(song, flipped), "");
    }
}

TEST(PoemMusic, PoemsTheRecordCannotHoldAreRefused) {
    const SongPoem good = Tones(7, {{"12"}});
    struct Case {
        const char* name;
        SongPoem poem;
    };
    SongPoem badForm = good;
    // Differs from `good` in its form alone, so the refusal can only come from that.
    badForm.form = 8;
    const Case cases[] = {
        {"no sections", Tones(7, {})},
        {"an empty line", Tones(7, {{""}})},
        {"five lines", Tones(7, {{"1", "1", "1", "1", "1"}})},
        {"fourteen characters", Tones(7, {{"12121212121212"}})},
        {"seventeen sections", Tones(7, std::vector<std::vector<std::string>>(17, {"1"}))},
        {"form 8", badForm},
    };
    for (const Case& c : cases) {
        Song song;
        const Song before = song;
        SeedSource seeds = FixedSeeds();
        EXPECT_FALSE(GeneratePoemPiece(song, c.poem, seeds)) << c.name;
        // Compares the whole record, so a refused poem may not leave even a partly written line
        // behind.
        EXPECT_EQ(std::memcmp(&song, &before, sizeof song), 0) << c.name;
    }
}

// Spells out the title, form, characters, classes and marks, so that a failed comparison can be
// read. Author, `ancient` and `entering` are left out; the round trip below relies on this for the
// author, which the poem's text does not carry.
std::string Describe(const SongPoem& poem) {
    std::string out = poem.title + "|" + std::to_string(poem.form);
    for (const SongPoemSection& section : poem.sections) {
        out += "\n";
        for (const PoemVerse& line : section.lines) {
            out += " ";
            for (const PoemSyllable& c : line.chars) {
                out += c.text + (c.tone == Tone::Level ? "平" : "仄") +
                       static_cast<char>(c.source) + (c.twoClass ? "2" : "") +
                       (c.guess ? "?" : "") + (c.flagged ? "^" : "") + (c.rhyme ? "*" : "");
            }
        }
    }
    return out;
}

TEST(PoemMusic, ASetPoemReadsBackFromItsText) {
    struct Case {
        const char* text;
        std::vector<poetry::ToneOverride> overrides;
    };
    const Case cases[] = {
        {"登鹳雀楼\n\n白日依山尽，黄河入海流。欲穷千里目，更上一层楼。",
         {{1, poetry::Tone::Level}, {19, poetry::Tone::Oblique}}},
        {"国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。"
         "烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。",
         {}},
        // Stanzas of three lines: a lone line closes each.
        {"慈母手中线，游子身上衣。临行密密缝。\n\n意恐迟迟归，谁言寸草心。报得三春晖。",
         {{0, poetry::Tone::Oblique}}},
        {"如梦令\n\n常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，"
         "惊起一滩鸥鹭。\n\n一二三四五六，一二三四五六，一二三四五六，一二三四五六，"
         "一二三四五六。",
         {{3, poetry::Tone::Level}}},
    };
    for (const Case& c : cases) {
        SongPoem set = Read(c.text, c.overrides);
        set.author = "某人";
        // Starts with a stale entry: PoemTextOf has to replace the list, not add to it. With no
        // overrides in the poem it must come back empty.
        std::vector<poetry::ToneOverride> overrides = {{99, poetry::Tone::Level}};
        const std::string text = poetry::PoemTextOf(set, overrides);
        // Stops the test on a different count, as the loop indexes both lists. They are compared
        // place by place, so overrides must come back in the order of the text, 1 before 19.
        ASSERT_EQ(overrides.size(), c.overrides.size()) << text;
        for (std::size_t i = 0; i < overrides.size(); ++i) {
            EXPECT_EQ(overrides[i].index, c.overrides[i].index) << text;
            EXPECT_EQ(overrides[i].tone, c.overrides[i].tone) << text;
        }
        EXPECT_EQ(text.find("某人"), std::string::npos);
        // The text alone would bring back the table's classes; the recovered overrides put the
        // reader's own choices on top.
        const SongPoem back = Read(text, overrides);
        EXPECT_EQ(Describe(back), Describe(set)) << text;
    }
}

TEST(PoemMusic, MarksOfTheReading) {
    // 水 takes the place of 河, which puts an oblique character where a level one belongs; the mark
    // must fall on it and not on the rhyme at the line's end.
    const SongPoem poem = Read("白日依山尽，黄水入海流。欲穷千里目，更上一层楼。");
    const auto& second = poem.sections[0].lines[1].chars;
    EXPECT_TRUE(second.back().rhyme);  // 流
    EXPECT_FALSE(second.front().rhyme);
    EXPECT_EQ(second.back().text, "流");
    EXPECT_TRUE(second[1].flagged);  // 水 where the template wants 平
    EXPECT_FALSE(second.back().flagged);
}

// The reading marks the entering tones a singing setting clips; a poem from
// a song file, which keeps no such mark, has them marked again from its
// characters, the same whatever the class the reader set.
TEST(PoemMusic, EnteringTonesAreReadAndMarkedAgain) {
    const SongPoem read = Read("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。");
    // One letter per character and a bar after each line, with nothing between sections.
    const auto marks = [](const SongPoem& poem) {
        std::string out;
        for (const auto& section : poem.sections) {
            for (const auto& line : section.lines) {
                for (const auto& c : line.chars) {
                    out += c.entering ? 'e' : '.';
                }
                out += '|';
            }
        }
        return out;
    };
    // 白 日, 入, 欲, 目, 一 are entering tones.
    EXPECT_EQ(marks(read), "ee...|..e..|e...e|..e..|");
    const SungPoem sung = ToSungPoem(read);
    // The marks have to pass into the sung form at the same places: 白 at 0 has one, 依 at 2 has
    // none.
    EXPECT_TRUE(sung.lines[0][0].syllables[0].entering);
    EXPECT_FALSE(sung.lines[0][0].syllables[2].entering);

    SongPoem fromFile = read;
    for (auto& section : fromFile.sections) {
        for (auto& line : section.lines) {
            for (auto& c : line.chars) {
                c.entering = false;
            }
        }
    }
    // With the true marks cleared and a false one set, marking again must both add and remove for
    // the poems to be equal.
    fromFile.sections[0].lines[0].chars[2].entering = true;  // 依, level: never
    poetry::MarkEnteringTones(fromFile);
    EXPECT_TRUE(fromFile == read);
    // A character set level is no entering tone, and a stray text none either.
    fromFile.sections[0].lines[0].chars[0].tone = Tone::Level;
    // A byte that is not valid UTF-8 on its own. With 白 set level and 日 replaced, the first line
    // goes from "ee..." to "....."; the emptied 黄 had no mark, and only has to be coped with.
    fromFile.sections[0].lines[0].chars[1].text = "\xFF";
    fromFile.sections[0].lines[1].chars[0].text.clear();
    poetry::MarkEnteringTones(fromFile);
    EXPECT_EQ(marks(fromFile), ".....|..e..|e...e|..e..|");
}

// A 古绝 keeps its name in the score, set and read back from its song file,
// which stores it as form 1 or 2: the name is read again from the characters
// and their classes. A reader's class that makes the quatrain regular counts.
TEST(PoemMusic, AncientQuatrainsAreNamedAgainFromTheirFile) {
    struct Case {
        const char* text;
        std::vector<poetry::ToneOverride> overrides;
        const char* name;
    };
    const Case cases[] = {
        {"床前明月光，疑是地上霜。举头望明月，低头思故乡。", {}, "五言古绝"},
        {"白日依山尽，黄河入海流。欲穷千里目，更上一层楼。", {}, "五言绝句"},
        {"独怜幽草涧边生，上有黄鹂深树鸣。春潮带雨晚来急，野渡无人舟自横。", {}, "七言古绝"},
        {"朝辞白帝彩云间，千里江陵一日还。两岸猿声啼不住，轻舟已过万重山。", {}, "七言绝句"},
        // 山 and 河 set oblique: two breaks, a 古绝.
        {"白日依山尽，黄河入海流。欲穷千里目，更上一层楼。",
         {{3, Tone::Oblique}, {6, Tone::Oblique}},
         "五言古绝"},
    };
    for (const Case& c : cases) {
        const SongPoem read = Read(c.text, c.overrides);
        Song song;
        SeedSource seeds = FixedSeeds();
        ASSERT_TRUE(GeneratePoemPiece(song, read, seeds)) << c.text;
        EXPECT_EQ(MakeScore(song, &read).header.formName, c.name) << c.text;

        std::vector<std::uint8_t> file;
        std::string error;
        ASSERT_TRUE(EncodeSong(song, read, file, error)) << error;
        Song back;
        SongPoem poem;
        ASSERT_TRUE(DecodeSong(file, back, poem, error)) << error;
        // Decoding leaves the flag unset even for a 古绝, so the name below depends on
        // RestoreReading having run first.
        EXPECT_FALSE(poem.ancient);
        poetry::RestoreReading(poem);
        // Full equality, so the entering marks and the sources must be back too, not just the
        // flag.
        EXPECT_TRUE(poem == read) << c.text;
        EXPECT_EQ(MakeScore(back, &poem).header.formName, c.name) << c.text;
    }
    // Classes a file holds otherwise than the table reads them (another
    // table's) count as they are stored.
    SongPoem other = Read("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。");
    // The same two breaks as in the last case, 山 and 河, but written straight into the poem with no
    // override, as a decoded file would present them.
    other.sections[0].lines[0].chars[3].tone = Tone::Oblique;
    other.sections[0].lines[1].chars[1].tone = Tone::Oblique;
    poetry::RestoreReading(other);
    EXPECT_TRUE(other.ancient);
    // A title a file may hold, which no reading of a text would take as one.
    SongPoem titled = Read("床前明月光，疑是地上霜。举头望明月，低头思故乡。");
    // The commas and stops would make this look like verse if the poem were read again from its
    // plain text; restoring must still reach the quatrain.
    titled.title = "静夜思，其一。";
    // Cleared first, so that the true below can only come from RestoreReading.
    titled.ancient = false;
    poetry::RestoreReading(titled);
    EXPECT_TRUE(titled.ancient);
}

TEST(PoemMusic, APoemFitsOnlyThePieceOfItsShape) {
    const SongPoem poem = Tones(7, {{"121", "21"}, {"1212"}});
    Song song;
    SeedSource seeds = FixedSeeds();
    ASSERT_TRUE(GeneratePoemPiece(song, poem, seeds));
    SongPoem otherWords = poem;
    otherWords.title = "别题";
    // Changes the word and its class together: neither counts towards the fit, only the numbers of
    // sections, lines and characters do.
    otherWords.sections[0].lines[0].chars[0] = {.text = "别", .tone = Tone::Oblique};
    // This copy and the two after it each change a single count, so each refusal tests one level
    // of the shape.
    SongPoem lineShort = poem;
    lineShort.sections[1].lines[0].chars.pop_back();
    SongPoem lineMore = poem;
    lineMore.sections[1].lines.push_back(poem.sections[0].lines[1]);
    SongPoem sectionFewer = poem;
    sectionFewer.sections.pop_back();
    struct Case {
        const char* name;
        SongPoem poem;
        bool fits;
    };
    const Case cases[] = {
        {"its own poem", poem, true},
        {"other words of the same shape", otherWords, true},
        {"no poem", SongPoem{}, false},
        {"a line a character short", lineShort, false},
        {"a section a line longer", lineMore, false},
        {"a section fewer", sectionFewer, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PoemFitsPiece(song, c.poem), c.fits) << c.name;
        // The result is the very pointer passed in, not a copy, so it is good only as long as the
        // caller's poem. The loop takes its cases by reference to keep that address the same.
        EXPECT_EQ(FittingPoem(song, &c.poem), c.fits ? &c.poem : nullptr) << c.name;
    }
    EXPECT_EQ(FittingPoem(song, nullptr), nullptr);

    // A singing piece takes a character per syllable, not per note, and the
    // renderings set each on the first note of its syllable.
    Song sung;
    sung.style = SongStyle::kSinging;
    // Back to counter 0, so the singing piece does not depend on how far the first one moved the
    // source.
    seeds = FixedSeeds();
    ASSERT_TRUE(GeneratePoemPiece(sung, poem, seeds));
    bool everyNoteASyllable = true;
    for (int s = 0; s < sung.sectionCount; ++s) {
        for (int l = 0; l < sung.lineCount[s]; ++l) {
            // One line with more notes than syllables is enough to clear the flag. The test needs
            // such a line: otherwise a fit counted by notes would pass as well.
            everyNoteASyllable &= SyllableCount(sung, s, l) == sung.noteCount[s][l];
        }
    }
    EXPECT_FALSE(everyNoteASyllable);
    EXPECT_TRUE(PoemFitsPiece(sung, poem));
    // Counting by syllable is still exact: a line one character short is refused in this style
    // too.
    EXPECT_FALSE(PoemFitsPiece(sung, lineShort));
    EXPECT_EQ(FittingPoem(sung, &poem), &poem);
}

}  // namespace
}  // namespace sonvale
