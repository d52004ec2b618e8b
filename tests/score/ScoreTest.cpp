#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "score/Names.h"
#include "score/Score.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;
using test::Note;

std::vector<const ScoreNote*> Notes(const Score& score) {
    std::vector<const ScoreNote*> notes;
    for (const ScoreSection& section : score.sections) {
        for (const ScoreLine& line : section.lines) {
            for (const ScoreNote& note : line.notes) {
                notes.push_back(&note);
            }
        }
    }
    return notes;
}

// Two sections: a line of three and a line of one, then a line of two.
Song Piece(std::int32_t noteUnit = 4) {
    return MakeSong({{{Note{5, 4}, Note{6 + 16, 8}, Note{1 - 16, 6}}, {Note{2, 2}}},
                     {{Note{3, 0}, Note{0xFFFF, 16}}}},
                    noteUnit);
}

TEST(Score, NotesInTheOrderHeardWithTheirPlacesPitchesAndBeats) {
    const Score score = MakeScore(Piece());
    ASSERT_EQ(score.sections.size(), 2u);
    ASSERT_EQ(score.sections[0].lines.size(), 2u);
    ASSERT_EQ(score.sections[1].lines.size(), 1u);
    EXPECT_EQ(score.beat.note, BeatNote::ShortNote);
    EXPECT_EQ(score.beat.unitsPerBeat, 4);
    EXPECT_EQ(score.metre.beatsPerBar, 0);
    EXPECT_FALSE(score.sung);

    struct Expected {
        NotePlace place;
        int degree;
        int octave;
        std::int32_t units;
        Beats beats;
        std::int64_t wholeBeats;
    };
    const Expected expected[] = {
        {{0, 0, 2}, 5, 0, 4, {1, 1}, 1},  {{0, 0, 1}, 6, 1, 8, {2, 1}, 2},
        {{0, 0, 0}, 1, -1, 6, {3, 2}, 1}, {{0, 1, 0}, 2, 0, 2, {1, 2}, 0},
        {{1, 0, 1}, 3, 0, 0, {0, 1}, 0},  {{1, 0, 0}, 15, -1, 16, {4, 1}, 4},
    };
    const auto notes = Notes(score);
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const ScoreNote& note = *notes[i];
        const Expected& e = expected[i];
        EXPECT_EQ(note.place, e.place) << i;
        EXPECT_EQ(note.degree, e.degree) << i;
        EXPECT_EQ(note.octave, e.octave) << i;
        EXPECT_EQ(note.units, e.units) << i;
        ASSERT_TRUE(note.beats) << i;
        EXPECT_EQ(*note.beats, e.beats) << i;
        EXPECT_EQ(note.WholeBeats(), e.wholeBeats) << i;
        EXPECT_FALSE(note.lyric) << i;
        EXPECT_FALSE(note.continuesSyllable) << i;
    }
    EXPECT_EQ(notes[5]->Digit(), '1');  // 15 shows its first digit
    EXPECT_EQ(notes[0]->Digit(), '5');
}

TEST(Score, OddValuesStayAsStoredAndCountsAreClamped) {
    // No beat without a positive unit: no beats, no dashes.
    for (const std::int32_t unit : {0, -4}) {
        const Score score = MakeScore(Piece(unit));
        EXPECT_EQ(score.beat.unitsPerBeat, 0) << unit;
        for (const ScoreNote* note : Notes(score)) {
            EXPECT_FALSE(note->beats) << unit;
            EXPECT_EQ(note->WholeBeats(), 0) << unit;
        }
    }
    // Octave marks outside -1..1 are kept; the notation decides what to show.
    Song song = MakeSong({{{Note{0x25, 4}, Note{-0x30 + 3, 4}, Note{0x13, 4}}}});
    song.chord[0][0][2] = -1;
    song.chord[0][0][1] = 9;
    song.chord[0][0][0] = 7;
    const Score odd = MakeScore(song);
    const auto notes = Notes(odd);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0]->octave, 2);
    EXPECT_FALSE(notes[0]->OctaveShown());
    EXPECT_EQ(notes[1]->octave, -3);
    EXPECT_FALSE(notes[1]->OctaveShown());
    EXPECT_TRUE(notes[2]->OctaveShown());
    EXPECT_EQ(notes[0]->ChordRoot(), 0);
    EXPECT_EQ(notes[1]->ChordRoot(), 1);  // a mark above 7 plays as the tonic's triad
    EXPECT_EQ(notes[2]->ChordRoot(), 7);

    Song damaged = MakeSong({{{Note{1, 4}}}});
    damaged.sectionCount = 40;
    damaged.lineCount[0] = 9;
    damaged.noteCount[0][0] = 99;
    damaged.lineCount[1] = -3;
    const Score clamped = MakeScore(damaged);
    ASSERT_EQ(clamped.sections.size(), static_cast<std::size_t>(kMaxSections));
    ASSERT_EQ(clamped.sections[0].lines.size(), static_cast<std::size_t>(kMaxLines));
    EXPECT_EQ(clamped.sections[0].lines[0].notes.size(), static_cast<std::size_t>(kMaxNotes));
    EXPECT_EQ(clamped.sections[0].lines[0].notes.front().place.slot, kMaxNotes - 1);
    EXPECT_TRUE(clamped.sections[1].lines.empty());
}

SongPoem PoemFor(const Song& song) {
    SongPoem poem;
    poem.title = "题";
    poem.author = "某";
    const char* chars = "春眠不觉晓处";
    int next = 0;
    for (int s = 0; s < song.sectionCount; ++s) {
        SongPoemSection& section = poem.sections.emplace_back();
        for (int l = 0; l < song.lineCount[s]; ++l) {
            PoemVerse& verse = section.lines.emplace_back();
            for (int n = 0; n < song.noteCount[s][l]; ++n, ++next) {
                verse.chars.push_back({.text = std::string(chars + 3 * next, 3)});
            }
        }
    }
    return poem;
}

// The one tone-mark rule: ◐ only for a character of two classes that the
// form or usage settled.
TEST(Score, LyricsCarryTheCharacterItsMarkAndItsFlags) {
    struct Case {
        Tone tone;
        bool twoClass;
        Source source;
        ToneMark mark;
        const char* text;
    };
    const Case cases[] = {
        {Tone::Level, false, Source::Table, ToneMark::Level, "○"},
        {Tone::Oblique, false, Source::Table, ToneMark::Oblique, "●"},
        {Tone::Oblique, true, Source::Form, ToneMark::Settled, "◐"},
        {Tone::Level, true, Source::Usage, ToneMark::Settled, "◐"},
        {Tone::Level, true, Source::Table, ToneMark::Level, "○"},
        {Tone::Oblique, false, Source::Form, ToneMark::Oblique, "●"},
    };
    const Song song = Piece();
    SongPoem poem = PoemFor(song);
    std::vector<PoemSyllable*> heard;
    for (auto& section : poem.sections) {
        for (auto& line : section.lines) {
            for (auto& c : line.chars) {
                heard.push_back(&c);
            }
        }
    }
    ASSERT_EQ(heard.size(), std::size(cases));
    for (std::size_t i = 0; i < heard.size(); ++i) {
        heard[i]->tone = cases[i].tone;
        heard[i]->twoClass = cases[i].twoClass;
        heard[i]->source = cases[i].source;
    }
    heard[1]->flagged = true;
    heard[3]->rhyme = true;

    const Score score = MakeScore(song, &poem);
    EXPECT_TRUE(score.sung);
    EXPECT_EQ(score.header.poemTitle, "题");
    EXPECT_EQ(score.header.poemAuthor, "某");
    const auto notes = Notes(score);
    ASSERT_EQ(notes.size(), std::size(cases));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        ASSERT_TRUE(notes[i]->lyric) << i;
        EXPECT_EQ(notes[i]->lyric->text, heard[i]->text) << i;
        EXPECT_EQ(notes[i]->lyric->mark, cases[i].mark) << i;
        EXPECT_EQ(ToneMarkText(notes[i]->lyric->mark), cases[i].text) << i;
        EXPECT_EQ(notes[i]->lyric->flagged, i == 1) << i;
        EXPECT_EQ(notes[i]->lyric->rhyme, i == 3) << i;
    }

    // A poem of another shape is not the score's: no lyrics, no poem title.
    SongPoem other = poem;
    other.sections.back().lines.back().chars.pop_back();
    const SongPoem* const misfits[] = {&other, nullptr};
    for (const SongPoem* misfit : misfits) {
        const Score plain = MakeScore(song, misfit);
        EXPECT_FALSE(plain.sung);
        EXPECT_TRUE(plain.header.poemTitle.empty());
        EXPECT_EQ(TitleLine(plain.header, "usual"), "usual");
        for (const ScoreNote* note : Notes(plain)) {
            EXPECT_FALSE(note->lyric);
        }
    }
}

TEST(Score, HeaderNamesComeFromOneTable) {
    Song song = Piece(2);
    song.keyOffset = 3;
    song.form = 7;
    song.tempo = 60;
    song.pieceNumber = 12;
    const ScoreHeader header = MakeScore(song).header;
    EXPECT_EQ(header.keyName, "1=#D");
    EXPECT_EQ(header.formName, "长短句");
    EXPECT_EQ(header.rhythmName, "超短节奏");
    EXPECT_EQ(header.tempoText, "60拍/分钟");
    EXPECT_EQ(header.pieceTitle, "自动作曲第12首");
    EXPECT_TRUE(header.modeName.empty());

    const char* forms[] = {"随机",     "五言绝句", "七言绝句", "五言律诗",
                           "七言律诗", "五言古体", "七言古体", "长短句"};
    for (int form = 0; form < 8; ++form) {
        EXPECT_EQ(FormName(form), forms[form]);
    }
    for (const std::int32_t outside : {-1, 8, 100}) {
        EXPECT_TRUE(FormName(outside).empty());
    }
    for (const std::int32_t outside : {-2, 1, 3, 16}) {
        EXPECT_TRUE(RhythmName(outside).empty());
    }
    EXPECT_EQ(KeyName(0), "1=C");
    EXPECT_EQ(KeyName(11), "1=B");
    EXPECT_TRUE(KeyName(12).empty());
    EXPECT_TRUE(KeyName(-1).empty());
    EXPECT_EQ(RhythmName(8), "长节奏");
    EXPECT_EQ(RhythmName(4), "短节奏");
    EXPECT_EQ(RhythmName(0), "随机");
}

// A singing line in 2/4 with a quarter's pickup: 5 (a quarter), 6 sung on
// to a passing 5 (melisma), 3 (a half), then a breath.
Song SungPiece() {
    // Slots run backwards: the passing 5, heard third, is slot 2.
    Song song = test::MakeSungSong({{{Note{5, 4}, Note{6, 6}, Note{5, 2}, Note{3, 8}, Note{0, 4}}}},
                                   2, 4, {2});
    song.anchorDegree = 5;
    song.keyOffset = 3;
    return song;
}

TEST(Score, SingingPieceHasItsMetreMelismaRestsAndModeAndSyllablesTakeTheCharacters) {
    const Song song = SungPiece();
    SongPoem poem;
    poem.sections = {{{PoemVerse{{{.text = "春"}, {.text = "眠"}, {.text = "晓"}}}}}};
    const Score score = MakeScore(song, &poem);
    EXPECT_TRUE(score.sung);
    EXPECT_EQ(score.beat.note, BeatNote::Quarter);
    EXPECT_EQ(score.beat.unitsPerBeat, 4);
    EXPECT_EQ(score.metre.beatsPerBar, 2);
    EXPECT_EQ(score.metre.pickup, (Beats{1, 1}));
    EXPECT_EQ(score.header.modeName, "徵调式");
    EXPECT_EQ(score.header.songbookKey, "1=♭E");
    EXPECT_EQ(score.header.keyName, "1=#D");
    EXPECT_EQ(score.header.rhythmName, "歌唱");
    EXPECT_EQ(score.header.quarterTempo, 63.0);

    struct Expected {
        std::int64_t time;
        Beats beats;
        bool startsBar;
        const char* lyric;  // "" for none
        bool continues;
    };
    const Expected expected[] = {
        {0, {1, 1}, false, "春", false}, {4, {3, 2}, true, "眠", false},
        {10, {1, 2}, false, "", true},   {12, {2, 1}, true, "晓", false},
        {20, {1, 1}, true, "", false},
    };
    const auto notes = Notes(score);
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(notes[i]->time, e.time) << i;
        EXPECT_EQ(*notes[i]->beats, e.beats) << i;
        EXPECT_EQ(notes[i]->startsBar, e.startsBar) << i;
        EXPECT_EQ(notes[i]->lyric ? notes[i]->lyric->text : "", e.lyric) << i;
        EXPECT_EQ(notes[i]->continuesSyllable, e.continues) << i;
    }
    EXPECT_TRUE(notes[4]->IsRest());

    // A metre the notes cannot stand in is left out; the notes stay.
    for (const auto& [beatsPerBar, pickup] : {std::pair{2, 8}, std::pair{0, 0}, std::pair{2, -1}}) {
        Song odd = song;
        odd.beatsPerBar = beatsPerBar;
        odd.pickup = pickup;
        const Score plain = MakeScore(odd);
        EXPECT_EQ(plain.metre.beatsPerBar, 0) << beatsPerBar << " " << pickup;
        EXPECT_EQ(Notes(plain).size(), std::size(expected));
        EXPECT_FALSE(Notes(plain)[1]->startsBar);
    }
    Song endless = song;
    endless.duration[0][0][0] = 1 << 30;
    EXPECT_EQ(MakeScore(endless).metre.beatsPerBar, 0);
}

// A classic piece names no mode, keeps its rhythm's name and has the speed
// it plays at: ⌊⌊6000 / 90⌋ / 2⌋ = 33 ms a unit, a sixteenth of 4 units.
TEST(Score, ClassicPieceHasNoMetreAndItsRealSpeed) {
    Song song = Piece();
    song.keyOffset = 10;
    const Score score = MakeScore(song);
    EXPECT_EQ(score.header.songbookKey, "1=♭B");
    EXPECT_TRUE(score.header.modeName.empty());
    EXPECT_NEAR(score.header.quarterTempo, 60000.0 / (4 * 4 * 33), 1e-9);
    for (const ScoreNote* note : Notes(score)) {
        EXPECT_FALSE(note->startsBar);
    }
    song.tempo = 20000;  // no whole millisecond a unit
    EXPECT_EQ(MakeScore(song).header.quarterTempo, 0.0);
    const char* keys[] = {"1=C",  "1=♭D", "1=D",  "1=♭E", "1=E",  "1=F",
                          "1=#F", "1=G",  "1=♭A", "1=A",  "1=♭B", "1=B"};
    for (int key = 0; key < 12; ++key) {
        EXPECT_EQ(SongbookKeyName(key), keys[key]);
    }
    EXPECT_TRUE(SongbookKeyName(12).empty());
}

TEST(Score, TitleLineOfThePoem) {
    struct Case {
        const char* title;
        const char* author;
        const char* line;
    };
    const Case cases[] = {
        {"静夜思", "李白", "《静夜思》  李白"},
        {"静夜思", "", "《静夜思》"},
        {"", "李白", "李白"},
        {"", "", "usual"},
    };
    for (const Case& c : cases) {
        ScoreHeader header;
        header.poemTitle = c.title;
        header.poemAuthor = c.author;
        EXPECT_EQ(TitleLine(header, "usual"), c.line) << c.line;
        EXPECT_EQ(PoemTitleLine(header), std::string(c.line) == "usual" ? "" : c.line);
    }
}

}  // namespace
}  // namespace sonvale
