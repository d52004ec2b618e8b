#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SongPoem.h"
#include "notation/MusicXml.h"
#include "score/Score.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;
using test::Note;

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
    EXPECT_EQ(Between(xml, "<text>", "</text>"), (std::vector<std::string>{"床", "前", "A&amp;B"}));
    EXPECT_EQ(Between(xml, "<tie type=\"", "\""), (std::vector<std::string>{"start", "stop"}));
    const auto notes = Between(xml, "<note>", "</note>");
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_NE(notes[1].find("<text>前</text>"), std::string::npos);
    EXPECT_EQ(notes[2].find("<lyric"), std::string::npos);

    EXPECT_EQ(WriteMusicXml(MakeScore(song)).find("<lyric"), std::string::npos);
}

}  // namespace
}  // namespace sonvale
