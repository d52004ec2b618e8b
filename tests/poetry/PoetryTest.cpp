/*
 * Checks how Chinese verse is read from raw UTF-8 text: splitting it into title, poet, stanzas and
 * lines, classing each character as level (平) or oblique (仄), and judging form, rhyme and metre.
 * Most tests send a literal text through Read, which calls ReadPoem, and compare the resulting
 * Poem with a table of expected values. A few call the character lookup or the template generator
 * directly, so that a wrong table can be told from a wrong reading. The tests share no state, and
 * the refusal cases call ReadPoem themselves because Read expects success.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Song.h"
#include "poetry/Explain.h"
#include "poetry/ReadPoem.h"

namespace sonvale::poetry {
namespace {

// A poem read must fit a song record.
static_assert(kMaxSections == sonvale::kMaxSections && kMaxSectionLines == sonvale::kMaxLines &&
              kMaxLineChars == sonvale::kMaxNotes);

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a Poem. A refused text is therefore reported here with its content, and
// the caller still runs on whatever ReadPoem left in the poem.
Poem Read(std::string_view text, std::vector<ToneOverride> overrides = {}) {
    Poem poem;
    ReadProblem problem;
    EXPECT_TRUE(ReadPoem(text, overrides, poem, problem)) << text;
    return poem;
}

// Joins the zero-based positions of the flagged characters without a separator: a fault on the
// last character of a five-character line gives "4", and faults at 1 and 3 would give "13". An
// empty string means the line has no flags.
std::string Flags(const PoemLine& line) {
    std::string flags;
    for (std::size_t i = 0; i < line.chars.size(); ++i) {
        if (line.chars[i].rule != Rule::None) {
            flags += std::to_string(i);
        }
    }
    return flags;
}

// Tones() and Sources() give one mark per character, in reading order, so each row pins both the
// class and the route by which it was found. The rows are bare Han text, which must come back as
// one verse line.
TEST(Poetry, EachSourceOfAClass) {
    struct Case {
        const char* text;
        const char* tones;
        const char* sources;
    };
    const Case cases[] = {
        {"東月", "平仄", "tt"},  // in the table as written
        {"头东", "平平", "ss"},  // through the simplified mapping
        {"啼溪", "平平", "cc"},  // missing from the table: Cantonese tone 4, then 1
        {"跡", "仄", "c"},       // Cantonese tone 1, but an entering -k
        {"肟", "仄", "m"},       // no Cantonese reading: Mandarin wò
        {"爲峯", "平平", "us"},  // spelled otherwise: 為, 峰
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        // Stops the test before lines[0] is touched if the text was split or gave no line.
        ASSERT_EQ(poem.lines.size(), 1u) << c.text;
        EXPECT_EQ(poem.lines[0].Tones(), c.tones) << c.text;
        EXPECT_EQ(poem.lines[0].Sources(), c.sources) << c.text;
    }
}

// A simplified character can stand for several traditional ones, and its classes are the union of
// theirs. 发 stays oblique only because both of its originals are, while 干 is both level and
// oblique because 乾 is level and 幹 oblique. The expected source shows that a character which is
// itself in the table, such as 征, reports Table even when classes of other forms are added.
TEST(Poetry, SimplifiedFormsTakeTheClassesOfTheirTraditionalOnes) {
    struct Case {
        char32_t simplified;
        bool level;
        bool oblique;
        Source source;
    };
    const Case cases[] = {
        {U'头', true, false, Source::Simplified},  // 頭
        {U'发', false, true, Source::Simplified},  // 發 and 髮 are both 入声
        {U'征', true, true, Source::Table},        // 征 平, 徵 平 and 仄
        {U'干', true, true, Source::Table},        // 干 乾 平, 幹 仄
        {U'种', true, true, Source::Table},        // 种 平, 種 仄
        {U'为', true, true, Source::Simplified},   // 為
        {U'钟', true, false, Source::Simplified},  // 鐘 鍾
    };
    for (const Case& c : cases) {
        const auto tones = LookUpCharacter(c.simplified);
        ASSERT_TRUE(tones.has_value());
        // The cast makes a failure print the code point as a decimal number, since char32_t has no
        // usable stream output on a narrow stream in C++20.
        EXPECT_EQ(tones->level, c.level) << static_cast<std::uint32_t>(c.simplified);
        EXPECT_EQ(tones->oblique, c.oblique) << static_cast<std::uint32_t>(c.simplified);
        EXPECT_EQ(tones->source, c.source) << static_cast<std::uint32_t>(c.simplified);
    }
}

// Both characters of 相思 can be level or oblique. Two characters make no five- or seven-character
// line whose pattern could settle the class, so the choice rests on usage and must be marked as a
// guess.
TEST(Poetry, TwoWayCharactersAreGuessesAwayFromStrictPositions) {
    const Poem poem = Read("相思");
    for (const PoemChar& c : poem.lines[0].chars) {
        EXPECT_TRUE(c.twoClass);
        EXPECT_TRUE(c.guess);
        EXPECT_EQ(c.source, Source::Usage);
    }
}

// P stands for level and Z for oblique. The first field of Template says whether the second
// character of the opening line is level, and the second field whether that line rhymes and so
// ends level: {true, false} with five characters opens PPPZZ, {true, true} opens PPZZP. The rows
// cover the four templates at both lengths.
TEST(Poetry, TheFourTemplates) {
    struct Case {
        Template t;
        int length;
        const char* lines[4];
    };
    const Case cases[] = {
        {{true, false}, 5, {"PPPZZ", "ZZZPP", "ZZPPZ", "PPZZP"}},
        {{true, true}, 5, {"PPZZP", "ZZZPP", "ZZPPZ", "PPZZP"}},
        {{false, false}, 5, {"ZZPPZ", "PPZZP", "PPPZZ", "ZZZPP"}},
        {{false, true}, 5, {"ZZZPP", "PPZZP", "PPPZZ", "ZZZPP"}},
        {{true, false}, 7, {"PPZZPPZ", "ZZPPZZP", "ZZPPPZZ", "PPZZZPP"}},
        {{true, true}, 7, {"PPZZZPP", "ZZPPZZP", "ZZPPPZZ", "PPZZZPP"}},
        {{false, false}, 7, {"ZZPPPZZ", "PPZZZPP", "PPZZPPZ", "ZZPPZZP"}},
        {{false, true}, 7, {"ZZPPZZP", "PPZZZPP", "PPZZPPZ", "ZZPPZZP"}},
    };
    for (const Case& c : cases) {
        for (int line = 0; line < 8; ++line) {
            // The second half of a regulated poem opens with an unrhymed line.
            const Template asked = line == 4 ? Template{c.t.levelStart, false} : c.t;
            const Case* half = &c;
            for (const Case& other : cases) {
                if (other.t == asked && other.length == c.length) {
                    half = &other;
                }
            }
            EXPECT_EQ(TemplateLine(c.t, 8, c.length, line), half->lines[line % 4])
                << TemplateName(c.t) << " " << c.length << " line " << line;
            if (line < 4) {
                EXPECT_EQ(TemplateLine(c.t, 4, c.length, line), c.lines[line]);
            }
        }
    }
}

// The name follows from the first line: 移舟 has a level second character, hence 平起, while 红豆 has an
// oblique one, hence 仄起. 渚 does not rhyme with 新 and 人, so that poem is 首句不入韵, while 间 rhymes with
// 还 and 山. A poem that fits its template must also come out without flags.
TEST(Poetry, PoemsFitTheirTemplates) {
    struct Case {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"移舟泊烟渚，日暮客愁新。野旷天低树，江清月近人。", "平起首句不入韵"},
        {"朝辞白帝彩云间，千里江陵一日还。两岸猿声啼不住，轻舟已过万重山。", "平起首句入韵"},
        {"红豆生南国，春来发几枝。愿君多采撷，此物最相思。", "仄起首句不入韵"},
        {"月落乌啼霜满天，江枫渔火对愁眠。姑苏城外寒山寺，夜半钟声到客船。", "仄起首句入韵"},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        // The optional has to be checked with ASSERT, since the next line dereferences it.
        ASSERT_TRUE(poem.fitted.has_value()) << c.text;
        EXPECT_EQ(TemplateName(*poem.fitted), c.name) << c.text;
        for (const PoemLine& line : poem.lines) {
            EXPECT_EQ(Flags(line), "") << line.Text();
        }
    }
}

// In equal-length poems a section is a couplet, so four lines give two sections, six give three
// and eight give four. A line break in the middle of the second quatrain does not change that. Six
// lines are old style even when their lengths agree, and lines of ten and seven characters count
// as unequal.
TEST(Poetry, OnePoemOfEachForm) {
    struct Case {
        const char* text;
        Form form;
        bool regulated;
        const char* rhymeGroup;
        std::size_t sections;
    };
    const Case cases[] = {
        {"白日依山尽，黄河入海流。欲穷千里目，更上一层楼。", Form::Quatrain5, true, "下平十一尤",
         2},
        {"两个黄鹂鸣翠柳，一行白鹭上青天。\n窗含西岭千秋雪，门泊东吴万里船。", Form::Quatrain7,
         true, "下平一先", 2},
        {"国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。"
         "烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。",
         Form::Regulated5, true, "下平十二侵", 4},
        {"风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。"
         "万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。",
         Form::Regulated7, true, "上平十灰", 4},
        {"慈母手中线，游子身上衣。临行密密缝，意恐迟迟归。谁言寸草心，报得三春晖。",
         Form::OldStyle5, false, "上平五微", 3},
        {"君不见黄河之水天上来，奔流到海不复回。", Form::UnequalLines, false, nullptr, 1},
        {"汉皇重色思倾国，御宇多年求不得。杨家有女初长成，养在深闺人未识。"
         "天生丽质难自弃，一朝选在君王侧。",
         Form::OldStyle7, false, "入声十三职", 3},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        EXPECT_EQ(poem.form, c.form) << c.text;
        EXPECT_EQ(poem.Regulated(), c.regulated) << c.text;
        // A negative rhymeGroup means that no group was found, and it must not reach
        // RhymeGroupName. Both sides turn the missing case into an empty string, because a
        // std::string cannot be compared with a null pointer.
        EXPECT_EQ(poem.rhymeGroup >= 0 ? std::string(RhymeGroupName(poem.rhymeGroup)) : "",
                  c.rhymeGroup ? c.rhymeGroup : "")
            << c.text;
        EXPECT_EQ(poem.sections.size(), c.sections) << c.text;
    }
}

TEST(Poetry, LyricSectionsFollowSentencesAndStanzas) {
    const Poem poem = Read(
        "如梦令\n\n常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，"
        "惊起一滩鸥鹭。\n\n一二三四五六，一二三四五六，一二三四五六，一二三四五六，"
        "一二三四五六。");
    EXPECT_EQ(poem.title, "如梦令");
    EXPECT_EQ(poem.form, Form::UnequalLines);
    EXPECT_EQ(poem.stanzaCount, 2);
    // In the first stanza a section ends at each full stop, which gives 2, 2 and then 3, as
    // 争渡，争渡，惊起一滩鸥鹭 is one sentence. A section does not run over into the next stanza, and the
    // title is counted in neither.
    std::vector<int> sizes;
    for (const PoemSection& s : poem.sections) {
        sizes.push_back(s.lineCount);
    }
    // Five lines without a full stop are cut into three and two.
    EXPECT_EQ(sizes, (std::vector<int>{2, 2, 3, 3, 2}));
}

// Each poem must still count as regulated despite its licence or single fault, because old-style
// verse is not judged and would pass with no flags at all. In the flagged rows one character was
// changed: 白 for 黄 gives 仄平仄仄平, which is flagged at position 0, where a level character would have
// saved the line.
TEST(Poetry, LicencesPassAndFaultsAreFlagged) {
    struct Case {
        const char* text;
        const char* flags[4];  // flagged positions per line
        Rule rule;             // of the one flagged character, if any
    };
    const Case cases[] = {
        // 特拗 平平仄平仄 in the first line.
        {"移舟泊烟渚，日暮客愁新。野旷天低树，江清月近人。", {"", "", "", ""}, Rule::None},
        // 野火烧不尽 has 仄 at its fourth; 春风吹又生 makes up for it.
        {"离离原上草，一岁一枯荣。野火烧不尽，春风吹又生。", {"", "", "", ""}, Rule::None},
        // 孤平: 仄平仄仄平.
        {"白日依山尽，白河入海流。欲穷千里目，更上一层楼。", {"", "0", "", ""}, Rule::LoneLevel},
        // 仄平平仄平 rescues it.
        {"白日依山尽，白河沉海流。欲穷千里目，更上一层楼。", {"", "", "", ""}, Rule::None},
        // 台 is not in 十一尤.
        {"白日依山尽，黄河入海流。欲穷千里目，更上一层台。", {"", "", "", "4"}, Rule::OffRhyme},
        // 仄 at the second of 平平仄仄平.
        {"白日依山尽，黄水入海流。欲穷千里目，更上一层楼。",
         {"", "1", "", ""},
         Rule::ShouldBeLevel},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        ASSERT_TRUE(poem.Regulated()) << c.text;
        for (std::size_t l = 0; l < 4; ++l) {
            EXPECT_EQ(Flags(poem.lines[l]), c.flags[l]) << c.text << " line " << l;
            for (std::size_t i = 0; i < poem.lines[l].chars.size(); ++i) {
                // The rule is compared only where a flag is set, so rows with Rule::None rely on
                // the Flags check above. A flagged character must also have an explanation, found
                // by the same line and character indexes.
                if (poem.lines[l].chars[i].rule != Rule::None) {
                    EXPECT_EQ(poem.lines[l].chars[i].rule, c.rule) << c.text;
                    EXPECT_FALSE(ExplainFlag(poem, l, i).empty());
                }
            }
        }
    }
}

// The first poem rhymes on the oblique 绝, 灭 and 雪, and the second has six lines. Neither is
// regulated, so the tone rules must leave every character unflagged.
TEST(Poetry, ObliqueRhymesAndOldStyleAreNotJudged) {
    for (const char* text : {"千山鸟飞绝，万径人踪灭。孤舟蓑笠翁，独钓寒江雪。",
                             "慈母手中线，游子身上衣。临行密密缝，意恐迟迟归。谁言寸草心，"
                             "报得三春晖。"}) {
        const Poem poem = Read(text);
        EXPECT_FALSE(poem.Regulated()) << text;
        for (const PoemLine& line : poem.lines) {
            EXPECT_EQ(Flags(line), "") << line.Text();
        }
    }
}

TEST(Poetry, TitlesStanzasAndLines) {
    // The rows fix what separates lines and stanzas. CRLF and LF behave alike, several blank lines
    // make one stanza break, and a space inside verse splits it, so 床前 明月光 becomes two lines. A
    // leading byte order mark and quotation marks vanish, and ASCII punctuation ends a line as the
    // Chinese marks do.
    struct Case {
        const char* text;
        const char* title;
        int stanzas;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"静夜思\n\n床前明月光，疑是地上霜。", "静夜思", 1, {"床前明月光", "疑是地上霜"}},
        {"  《静夜思》 李白\r\n\r\n床前明月光\n疑是地上霜\n",
         "静夜思",
         1,
         {"床前明月光", "疑是地上霜"}},
        // Without a blank line after it, the first line is verse.
        {"静夜思\n床前明月光", "", 1, {"静夜思", "床前明月光"}},
        // Ending in punctuation, it is verse too.
        {"床前明月光。\n\n疑是地上霜。", "", 2, {"床前明月光", "疑是地上霜"}},
        // A line alone is a poem, not a title.
        {"床前明月光\n\n", "", 1, {"床前明月光"}},
        {"\xEF\xBB\xBF床前 明月光,疑是“地上霜”!\n\n\n举头望明月",
         "",
         2,
         {"床前", "明月光", "疑是地上霜", "举头望明月"}},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        EXPECT_EQ(poem.title, c.title) << c.text;
        EXPECT_EQ(poem.stanzaCount, c.stanzas) << c.text;
        std::vector<std::string> lines;
        for (const PoemLine& line : poem.lines) {
            lines.push_back(line.Text());
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// Poems as pages and books print them: what is title, poet, verse and neither.
TEST(Poetry, PastedShapes) {
    // Every row wraps these same four lines, so the verse read must be identical whatever title,
    // poet, numbering or notes surround it. Everything from a notes heading to the end is dropped,
    // including the later 赏析 part.
    const std::string verse = "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。";
    const std::vector<std::string> lines = {"床前明月光", "疑是地上霜", "举头望明月", "低头思故乡"};
    struct Case {
        std::string text;
        const char* title;
        const char* author;
        std::vector<std::string> dropped;
    };
    const Case cases[] = {
        {"静夜思\n李白\n" + verse, "静夜思", "李白", {}},
        {"李白\n\n静夜思\n\n" + verse, "静夜思", "李白", {}},
        {"《静夜思》李白\n" + verse, "静夜思", "李白", {}},
        {"李白《静夜思》\n" + verse, "静夜思", "李白", {}},
        {"静夜思 李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思（唐）李白\n" + verse, "静夜思", "李白", {}},
        {"《静夜思》\n[唐] 李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n【唐】李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n（唐）李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思（李白）\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n李白〔唐代〕\n" + verse, "静夜思", "李白", {}},
        {"静夜思 / 李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n唐 李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思 唐代 李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n朝代：唐代\n作者：李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n作者：李白 朝代：唐\n" + verse, "静夜思", "李白", {}},
        {"【静夜思】\n李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思（其一）\n李白\n" + verse, "静夜思（其一）", "李白", {}},
        {"静夜思\n唐·李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n—— 李白\n" + verse, "静夜思", "李白", {}},
        {"静夜思\n\n" + verse + "\n——李白", "静夜思", "李白", {}},
        {"靜夜思\n唐·李白\n1. 床前明月光，疑是地上霜。\n2. 举头望明月，低头思故乡。",
         "靜夜思",
         "李白",
         {}},
        {"一、床前明月光\n二、疑是地上霜\n三、举头望明月\n四、低头思故乡", "", "", {}},
        {"①床前明月光，疑是地上霜。\n②举头望明月，低头思故乡。", "", "", {}},
        {"静夜思\n李白\n" + verse + "\n注释\n1.床前：井台。\n\n赏析\n写思乡。",
         "静夜思",
         "李白",
         {"注释", "1.床前：井台。", "赏析", "写思乡。"}},
        {"靜夜思\n\n" + verse + "\n註釋：床前，井台。", "靜夜思", "", {"註釋：床前，井台。"}},
        {"其一\n" + verse, "", "", {"其一"}},
        // A poet line needs a title or verse beside it; a name-like verse line stays verse.
        {"床前明月光\n疑是地上霜\n举头望明月\n低头思故乡", "", "", {}},
        {verse, "", "", {}},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        EXPECT_EQ(poem.title, c.title) << c.text;
        EXPECT_EQ(poem.author, c.author) << c.text;
        EXPECT_EQ(poem.dropped, c.dropped) << c.text;
        // A lone 其一 is dropped as a number, not as notes, so it must not set notesDropped. The
        // emptiness test comes first because dropped[0] may not be read on an empty vector.
        EXPECT_EQ(poem.notesDropped, !c.dropped.empty() && c.dropped[0] != "其一") << c.text;
        std::vector<std::string> read;
        for (const PoemLine& line : poem.lines) {
            read.push_back(line.Text());
        }
        EXPECT_EQ(read, lines) << c.text;
    }
}

// Where a ci rhymes: its 部 and the lines whose last characters rhyme.
TEST(Poetry, CiRhymeByTheirGroup) {
    // The title needs its blank line here, or it would be read as verse. group is the name for the
    // whole poem, and every rhyming line must report it too: the line ending in 壁 answers 第十八部,
    // although 壁 itself belongs to 第十七部.
    struct Case {
        const char* text;
        const char* group;
        const char* rhymes;  // the rhyming lines' last characters
    };
    const Case cases[] = {
        {"如梦令\n\n常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，"
         "惊起一滩鸥鹭。",
         "第四部", "暮路处渡渡鹭"},
        {"忆江南\n\n江南好，风景旧曾谙。日出江花红胜火，春来江水绿如蓝。能不忆江南？", "第十四部",
         "谙蓝南"},
        // 平 rhymes; 有 ends a question in another 部, 去 and 宇 are clauses.
        {"水调歌头\n\n明月几时有？把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去，"
         "又恐琼楼玉宇，高处不胜寒。起舞弄清影，何似在人间。\n\n转朱阁，低绮户，照无眠。"
         "不应有恨，何事长向别时圆？人有悲欢离合，月有阴晴圆缺，此事古难全。但愿人长久，"
         "千里共婵娟。",
         "第七部", "天年寒间眠圆全娟"},
        // 入声, one rhyme at a comma (积).
        {"声声慢\n\n寻寻觅觅，冷冷清清，凄凄惨惨戚戚。乍暖还寒时候，最难将息。三杯两盏淡酒，"
         "怎敌他、晚来风急！雁过也，正伤心，却是旧时相识。\n\n满地黄花堆积，憔悴损，"
         "如今有谁堪摘？守着窗儿，独自怎生得黑！梧桐更兼细雨，到黄昏、点点滴滴。这次第，"
         "怎一个愁字了得！",
         "第十七部", "觅戚息急识积摘黑滴得"},
        // 壁 of 第十七部 rhymes with the 第十八部 of the others: 入声 rhyme among themselves.
        {"念奴娇\n\n大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。"
         "乱石穿空，惊涛拍岸，卷起千堆雪。江山如画，一时多少豪杰。\n\n遥想公瑾当年，"
         "小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。故国神游，多情应笑我，"
         "早生华发。人生如梦，一尊还酹江月。",
         "第十八部", "物壁雪杰发灭发月"},
        // 平仄通押: 片 and 见 close their stanzas on 仄.
        {"西江月\n\n明月别枝惊鹊，清风半夜鸣蝉。稻花香里说丰年，听取蛙声一片。\n\n"
         "七八个星天外，两三点雨山前。旧时茅店社林边，路转溪桥忽见。",
         "第七部", "蝉年片前边见"},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        EXPECT_EQ(poem.form, Form::UnequalLines) << c.text;
        EXPECT_EQ(RhymeName(poem), c.group) << c.text;
        std::string rhymes;
        for (const PoemLine& line : poem.lines) {
            // Collects the last character of each rhyming line, so one string shows both which
            // lines rhyme and their order. For 忆江南 the lines end in 好, 谙, 火, 蓝 and 南, which leaves
            // 谙蓝南.
            if (line.rhymes) {
                rhymes += line.chars.back().text;
                EXPECT_EQ(RhymeName(poem, line), c.group) << line.Text();
            }
            EXPECT_EQ(Flags(line), "") << line.Text();
        }
        // 觅 opens 声声慢 in its 部 without being a rhyme; marked all the same.
        EXPECT_EQ(rhymes, c.rhymes) << c.text;
    }
}

TEST(Poetry, CiChangesOfRhymeAndMissingRhymes) {
    // 菩萨蛮 rhymes in pairs, each in its own 部.
    const Poem pairs = Read(
        "平林漠漠烟如织，寒山一带伤心碧。暝色入高楼，有人楼上愁。\n\n"
        "玉阶空伫立，宿鸟归飞急。何处是归程？长亭更短亭。");
    // The two-argument RhymeName is needed here, as no single group covers the poem. The eight
    // lines end in 织碧, 楼愁, 立急 and 程亭, and each pair must keep its own group.
    std::vector<std::string> groups;
    for (const PoemLine& line : pairs.lines) {
        EXPECT_TRUE(line.rhymes) << line.Text();
        groups.emplace_back(RhymeName(pairs, line));
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"第十七部", "第十七部", "第十二部", "第十二部",
                                                "第十七部", "第十七部", "第十一部", "第十一部"}));

    // The two stanzas of 卜算子 rhyme alike, so a last line off the rhyme shows.
    const Poem missing = Read(
        "驿外断桥边，寂寞开无主。已是黄昏独自愁，更著风和雨。\n\n"
        "无意苦争春，一任群芳妒。零落成泥碾作尘，只有香如春。");
    EXPECT_EQ(RhymeName(missing), "第四部");
    EXPECT_EQ(Flags(missing.lines[7]), "4");
    EXPECT_EQ(missing.lines[7].chars[4].rule, Rule::MissingRhyme);
    EXPECT_FALSE(ExplainFlag(missing, 7, 4).empty());
    for (std::size_t l = 0; l < 7; ++l) {
        EXPECT_EQ(Flags(missing.lines[l]), "") << missing.lines[l].Text();
    }
    // One stanza shows no pattern: nothing is flagged.
    const Poem single = Read("驿外断桥边，寂寞开无主。已是黄昏独自愁，更著风和春。");
    for (const PoemLine& line : single.lines) {
        EXPECT_EQ(Flags(line), "") << line.Text();
    }
}

// A quatrain outside the templates is a 古绝, set as a quatrain without flags.
TEST(Poetry, AncientQuatrains) {
    // Both kinds share the same Form value, so only FormName and Regulated tell them apart. The
    // fourth line must be marked as rhyming in each, even where the rhyme is oblique (雪 with 绝 and
    // 灭) and no template applies.
    struct Case {
        const char* text;
        Form form;
        const char* name;
        bool regulated;
    };
    const Case cases[] = {
        {"床前明月光，疑是地上霜。举头望明月，低头思故乡。", Form::Quatrain5, "五言古绝", false},
        {"白日依山尽，黄河入海流。欲穷千里目，更上一层楼。", Form::Quatrain5, "五言绝句", true},
        {"千山鸟飞绝，万径人踪灭。孤舟蓑笠翁，独钓寒江雪。", Form::Quatrain5, "五言古绝", false},
        {"独怜幽草涧边生，上有黄鹂深树鸣。春潮带雨晚来急，野渡无人舟自横。", Form::Quatrain7,
         "七言古绝", false},
        {"朝辞白帝彩云间，千里江陵一日还。两岸猿声啼不住，轻舟已过万重山。", Form::Quatrain7,
         "七言绝句", true},
    };
    for (const Case& c : cases) {
        const Poem poem = Read(c.text);
        EXPECT_EQ(poem.form, c.form) << c.text;
        EXPECT_EQ(FormName(poem), c.name) << c.text;
        EXPECT_EQ(poem.Regulated(), c.regulated) << c.text;
        EXPECT_EQ(poem.sections.size(), 2u) << c.text;
        for (const PoemLine& line : poem.lines) {
            EXPECT_EQ(Flags(line), "") << line.Text();
        }
        EXPECT_TRUE(poem.lines[3].rhymes) << c.text;
    }
}

// The second line is the counter-check: 上 and 去 are oblique without being entering, so the mark
// cannot simply follow the oblique class.
TEST(Poetry, EnteringTones) {
    // 白 国 急 一 read level in Mandarin; 识 and 出 have 去声 readings too.
    const Poem poem = Read("白国急一识出，东平上去");
    std::string entering;
    for (const PoemLine& line : poem.lines) {
        for (const PoemChar& c : line.chars) {
            entering += c.entering ? "入" : "-";
        }
    }
    EXPECT_EQ(entering, "入入入入入入----");
}

TEST(Poetry, ReadersOverrideClasses) {
    const std::string text = "野火烧不尽，春风吹又生。";
    // Override indexes count Han characters from zero through the whole poem and skip punctuation.
    // Index 3 is 不 in the first line, and index 7 is 吹, which is character 7 - 5 = 2 of the second
    // line. The text has ten characters, so index 10 below is the first one out of range, and the
    // refusal reports it.
    const Poem poem = Read(text, {{3, Tone::Oblique}, {7, Tone::Level}});
    EXPECT_EQ(poem.lines[0].Tones(), "仄仄平仄仄");
    EXPECT_EQ(poem.lines[0].Sources()[3], 'o');
    EXPECT_EQ(poem.lines[1].chars[2].tone, Tone::Level);

    Poem out;
    ReadProblem problem;
    const ToneOverride beyond[] = {{10, Tone::Level}};
    EXPECT_FALSE(ReadPoem(text, beyond, out, problem));
    EXPECT_EQ(problem.badIndex, std::optional<std::size_t>(10));
}

// The meaning of detail depends on the error. For NotUtf8 it is the byte offset where the bad
// sequence starts: 明月 takes six bytes, so the offset is 6, or 9 after a three-byte order mark. For
// LineTooLong and NotVerse it is the row, counted from one with blank rows included. Too many
// sections leave the text error at None and are reported through sections instead.
TEST(Poetry, BadInputIsRefusedWithTheReason) {
    std::string fourteen;
    for (int i = 0; i < 14; ++i) {
        fourteen += "月";
    }
    std::string seventeenStanzas;
    for (int i = 0; i < 17; ++i) {
        seventeenStanzas += "明月。\n\n";
    }
    std::string manyLines;
    for (int i = 0; i < 100; ++i) {
        manyLines += "明月光，";
    }
    struct Case {
        std::string text;
        TextError error;
        std::size_t detail;
        int sections;
    };
    const Case cases[] = {
        {"", TextError::NoHan, 0, 0},
        {" \n\n,。abc\n", TextError::NoHan, 0, 0},
        {"明月。\n" + fourteen + "。", TextError::LineTooLong, 2, 0},
        {seventeenStanzas, TextError::None, 0, 17},
        {manyLines, TextError::TooLong, 0, 0},
        {"明月\xFF", TextError::NotUtf8, 6, 0},
        {"明月\xC0\xAF", TextError::NotUtf8, 6, 0},          // overlong '/'
        {"明\xED\xA0\x80月", TextError::NotUtf8, 3, 0},      // a surrogate
        {"明月\xE6\x9C", TextError::NotUtf8, 6, 0},          // cut short
        {"明月\xF4\x90\x80\x80", TextError::NotUtf8, 6, 0},  // beyond U+10FFFF
        {"\xEF\xBB\xBF明月\xFF", TextError::NotUtf8, 9, 0},  // the mark counted
        {"\xFF\xFE\x0E\x66\x08\x67", TextError::Utf16, 0, 0},
        {"\xFE\xFF\x66\x0E\x67\x08", TextError::Utf16, 0, 0},
        // Verse holds Han characters and punctuation only: the row, then the column.
        {"静夜思\n\n床前明月a光", TextError::NotVerse, 3, 0},
        {"床前\x1B]0;x\x07明月", TextError::NotVerse, 1, 0},
        {"床前明月\xF0\x9F\x8C\x99", TextError::NotVerse, 1, 0},
        {"床前\xEF\xBF\xBF明月", TextError::NotVerse, 1, 0},
    };
    for (const Case& c : cases) {
        Poem poem;
        ReadProblem problem;
        EXPECT_FALSE(ReadPoem(c.text, {}, poem, problem)) << c.text;
        EXPECT_EQ(problem.text.error, c.error) << c.text;
        EXPECT_EQ(problem.text.detail, c.detail) << c.text;
        EXPECT_EQ(problem.sections, c.sections) << c.text;
        EXPECT_FALSE(DescribeProblem(problem).empty());
        // A refusal must leave no lines behind, so a caller cannot mistake a half-read text for a
        // poem.
        EXPECT_TRUE(poem.lines.empty());
    }
    Poem poem;
    ReadProblem problem;
    ASSERT_FALSE(ReadPoem("明月\n" + fourteen, {}, poem, problem));
    // For a line that is too long, count holds its length in characters. For NotVerse it is the
    // column from one, with spaces counted: in the next text 光 is the sixth character and the
    // escape character the seventh.
    EXPECT_EQ(problem.text.count, 14u);
    ASSERT_FALSE(ReadPoem("床前明月 光\x1B", {}, poem, problem));
    EXPECT_EQ(problem.text.count, 7u);
    EXPECT_EQ(problem.text.codePoint, 0x1Bu);
    EXPECT_NE(DescribeProblem(problem).find("U+001B"), std::string::npos);
}

}  // namespace
}  // namespace sonvale::poetry
