/*
 * Builds small songs and poems by hand, lays them out with MakeScore, writes them with
 * WriteMusicXml and checks the XML that comes out. The first test searches the raw string, where
 * an escape is still visible; the other two read the document through pugixml, which decodes
 * escapes and lets elements be found by path. The speed is also compared with the one drawn on the
 * printed page, taken from a RecordingSurface.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/SongPoem.h"
#include "notation/MusicXml.h"
#include "notation/RecordingSurface.h"
#include "notation/ScoreLayout.h"
#include "score/Score.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;
using test::Note;

// The pieces of `xml` between each `open` and the next `close`, in document order. The search goes
// on from just past `open`, so `open` must not be empty or the loop would never advance. With no
// `close` left, the length runs past the end and substr gives the rest of the string.
std::vector<std::string> Between(const std::string& xml, const std::string& open,
                                 const std::string& close) {
    std::vector<std::string> found;
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        at += open.size();
        found.push_back(xml.substr(at, xml.find(close, at) - at));
    }
    return found;
}

// Read back, note for note and with a poem, by the ctest script; here the
// characters of the score: one per note in the order heard, only on the first
// of tied pieces, escaped, and none where the character is empty.
TEST(MusicXml, SyllablesGoOnePerNoteInTheOrderHeard) {
    // The second note lasts five sixteenths: a tied quarter and sixteenth.
    const Song song = MakeSong({{{Note{1, 4}, Note{2, 20}}, {Note{3, 4}, Note{5, 4}}}});
    SongPoem poem;
    poem.sections = {{{PoemVerse{{{.text = "床"}, {.text = "前"}}},
                       PoemVerse{{{.text = ""}, {.text = "A&B"}}}}}};
    const std::string xml = WriteMusicXml(MakeScore(song, &poem));
    // Four characters give three texts, since the empty one writes none; the ampersand must still
    // be escaped in the raw string.
    EXPECT_EQ(Between(xml, "<text>", "</text>"), (std::vector<std::string>{"床", "前", "A&amp;B"}));
    EXPECT_EQ(Between(xml, "<tie type=\"", "\""), (std::vector<std::string>{"start", "stop"}));
    // Four notes make five elements because the second is written as two tied pieces: notes[1]
    // carries its character and notes[2] must carry no lyric.
    const auto notes = Between(xml, "<note>", "</note>");
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_NE(notes[1].find("<text>前</text>"), std::string::npos);
    EXPECT_EQ(notes[2].find("<lyric"), std::string::npos);

    EXPECT_EQ(WriteMusicXml(MakeScore(song)).find("<lyric"), std::string::npos);
}

// `root` is only a handle into `document`, so the two are kept together, and on the heap, where
// the document stays put while a test holds the node.
struct Parsed {
    pugi::xml_document document;
    pugi::xml_node root;
};

// load_string parses a copy, so the caller's string may be a temporary. A parse error fails the
// test without stopping it; lookups on a missing root then give empty strings.
std::unique_ptr<Parsed> Parse(const std::string& xml) {
    auto parsed = std::make_unique<Parsed>();
    EXPECT_TRUE(parsed->document.load_string(xml.c_str()));
    parsed->root = parsed->document.child("score-partwise");
    return parsed;
}

// The text of the first element at `path`, or "" when there is none: a missing element and an
// empty one look the same here, which the tables below use to say "absent".
std::string Text(pugi::xml_node node, const char* path) {
    return node.first_element_by_path(path).text().as_string();
}

// The metronome's number, as the printed score's ♩=N shows it.
std::string PrintedTempo(const Score& score) {
    RecordingSurface surface;
    DrawScorePage(surface, score, LayOutScore(score, PageSetup{}), 0);
    for (const DrawOp& op : surface.Ops()) {
        // rfind from position 0 matches only at the start of the text. The size cut off is in
        // bytes, four for this prefix in UTF-8, so "♩=114" leaves "114".
        if (op.text.rfind("♩=", 0) == 0) {
            return op.text.substr(std::string("♩=").size());
        }
    }
    // No tempo drawn gives an empty string, which cannot equal the number expected.
    return {};
}

TEST(MusicXml, CarriesThePoemItsPoetTheInstrumentAndThePrintedSpeed) {
    const Song song = MakeSong({{{Note{1, 4}, Note{2, 8}}, {Note{3, 4}, Note{5, 16}}}});
    SongPoem poem;
    poem.title = "静夜思";
    poem.author = "李白";
    poem.sections = {{{PoemVerse{{{.text = "床"}, {.text = "前"}}},
                       PoemVerse{{{.text = "明"}, {.text = "月"}}}}}};
    struct Case {
        const char* name;
        const SongPoem* poem;
        MusicXmlInstrument instrument;
        const char* title;
        const char* poet;  // "" for none
        const char* program;
    };
    // The program goes in counted from 0 and is written counted from 1, as MusicXML has it: 73
    // becomes "74".
    const Case cases[] = {
        {"a poem on the flute", &poem, {"长笛", 73, 1}, "静夜思", "李白", "74"},
        {"no poem, no instrument", nullptr, {}, "自动作曲第0首", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Score score = MakeScore(song, c.poem);
        const auto xml = Parse(WriteMusicXml(score, c.instrument));
        const pugi::xml_node root = xml->root;
        EXPECT_EQ(Text(root, "movement-title"), c.title);
        EXPECT_EQ(Text(root, "work/work-title"), c.title);
        std::vector<std::pair<std::string, std::string>> creators;
        for (const pugi::xml_node creator : root.child("identification").children("creator")) {
            creators.emplace_back(creator.attribute("type").value(), creator.text().as_string());
        }
        std::vector<std::pair<std::string, std::string>> expected = {{"composer", "吟律坊"}};
        if (*c.poet != 0) {
            expected.emplace_back("poet", c.poet);
        }
        // Comparing whole lists also pins the order and the count: the composer first, then a poet
        // only when the poem names one.
        EXPECT_EQ(creators, expected);
        const pugi::xml_node part = root.first_element_by_path("part-list/score-part");
        EXPECT_EQ(Text(part, "part-name"), c.instrument.name);
        EXPECT_EQ(Text(part, "score-instrument/instrument-name"),
                  *c.program != 0 ? c.instrument.name : "");
        EXPECT_EQ(Text(part, "midi-instrument/midi-program"), c.program);
        EXPECT_EQ(Text(part, "midi-instrument/midi-channel"), *c.program != 0 ? "1" : "");
        // ⌊⌊6000 / 90⌋ / 2⌋ = 33 ms a unit, a sixteenth of 4 units: ♩ = 114, as printed.
        const std::string perMinute =
            Text(root, "part/measure/direction/direction-type/metronome/per-minute");
        // Four units last 132 ms and a quarter 528 ms; 60000 / 528 = 113.6, rounded to 114. The
        // fixed number catches a change that would alter file and print alike.
        EXPECT_EQ(perMinute, "114");
        EXPECT_EQ(perMinute, PrintedTempo(score));
    }
}

// A singing line in 2/4 after a quarter's pickup: an eighth, a note held over
// the bar line and sung on to a passing note, and a note held over two more.
TEST(MusicXml, SingingPieceIsInItsMetreWithPickupTiesAndSlurs) {
    Song song =
        test::MakeSungSong({{{Note{5, 2}, Note{6, 6}, Note{5, 2}, Note{3, 14}}}}, 2, 4, {1});
    song.anchorDegree = 3;
    SongPoem poem;
    poem.sections = {{{PoemVerse{{{.text = "春"}, {.text = "眠"}, {.text = "晓"}}}}}};
    const auto xml = Parse(WriteMusicXml(MakeScore(song, &poem)));
    const pugi::xml_node part = xml->root.child("part");

    struct Expected {
        std::string number;
        bool implicit;
        std::vector<std::string> notes;  // duration, then t for a tie in, T out, ( ) a slur
    };
    // An eighth is 2 units here and a full bar 8. The 6 splits at the first bar line into 2 + 4,
    // and the 14 into 2 + 8 + 4, so four notes become seven pieces. The pickup is bar 0, marked
    // implicit.
    const std::vector<Expected> expected = {
        {"0", true, {"2", "2 T("}},
        {"1", false, {"4 t", "2 )", "2 T"}},
        {"2", false, {"8 t T"}},
        {"3", false, {"4 t"}},
    };
    std::vector<Expected> read;
    int times = 0;
    for (const pugi::xml_node measure : part.children("measure")) {
        Expected m{measure.attribute("number").value(),
                   std::string(measure.attribute("implicit").value()) == "yes",
                   {}};
        times += static_cast<int>(measure.select_nodes(".//time").size());
        for (const pugi::xml_node note : measure.children("note")) {
            std::string text = note.child("duration").text().as_string();
            // Marks are added in document order, so "8 t T" also demands that the tie's stop is
            // written before its start.
            for (const pugi::xml_node tie : note.children("tie")) {
                text += std::string(tie.attribute("type").value()) == "start" ? " T" : " t";
            }
            for (const pugi::xml_node slur : note.child("notations").children("slur")) {
                text += std::string(slur.attribute("type").value()) == "start" ? "(" : " )";
            }
            m.notes.push_back(text);
        }
        read.push_back(m);
    }
    // The loop below indexes `expected` by the bars read, so the counts must agree before it runs.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].number, expected[i].number);
        EXPECT_EQ(read[i].implicit, expected[i].implicit) << i;
        EXPECT_EQ(read[i].notes, expected[i].notes) << i;
    }
    EXPECT_EQ(times, 1) << "2/4 once, shown";
    EXPECT_EQ(Text(part, "measure/attributes/time/beats"), "2");
    EXPECT_EQ(Text(part, "measure/attributes/time/beat-type"), "4");
    EXPECT_FALSE(part.find_node([](pugi::xml_node n) { return n.attribute("print-object"); }));
    // The character on the first note of its syllable, held on through the melisma.
    std::vector<std::string> lyrics;
    for (const pugi::xpath_node note : part.select_nodes(".//note")) {
        std::string text;
        for (const pugi::xml_node lyric : note.node().children("lyric")) {
            text += lyric.child("text").text().as_string();
            if (lyric.child("extend")) {
                text += std::string("~") + lyric.child("extend").attribute("type").value();
            }
        }
        lyrics.push_back(text);
    }
    // One entry for each of the seven pieces. The second character covers two notes, so its line
    // starts on the first piece and stops at the passing note; the tied piece between them has no
    // lyric.
    EXPECT_EQ(lyrics, (std::vector<std::string>{"春", "眠~start", "", "~stop", "晓", "", ""}));
}

}  // namespace
}  // namespace sonvale
