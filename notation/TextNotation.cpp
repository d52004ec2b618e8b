#include "notation/TextNotation.h"

#include <string>

namespace sonvale {
namespace {

std::string Header(const ScoreHeader& header) {
    std::string text = "【";
    if (!header.keyName.empty()) {
        text += header.keyName + (header.modeName.empty() ? "" : " " + header.modeName) + "  ";
    }
    if (!header.formName.empty()) {
        text += header.formName + "  ";
    }
    // A rhythm left to chance is not named here.
    if (!header.rhythmName.empty() && header.noteUnit != 0) {
        text += header.rhythmName + "  ";
    }
    return text + header.tempoText + "】";
}

// The four text lines of one row, kept the same width.
struct Row {
    std::string above, digits, under, below;

    void Cell(char top, char digit, char mark, char bottom) {
        above += top;
        digits += digit;
        under += mark;
        below += bottom;
    }
    void Gap() { Cell(' ', ' ', ' ', ' '); }

    static void Trim(std::string& line) { line.erase(line.find_last_not_of(' ') + 1); }
    std::string Text() {
        std::string text;
        for (std::string* line : {&above, &digits, &under, &below}) {
            Trim(*line);
            if (!line->empty()) {
                text += *line + "\n";
            }
        }
        return text;
    }
};

// Only a damaged file holds a note this long; the drawing stops its dashes at
// its right edge too, so memory follows the file's size rather than its values.
constexpr std::size_t kMaxRowCells = 8192;

void AddNote(Row& row, const ScoreNote& note) {
    const bool drawn = note.OctaveShown();
    row.Cell(drawn && note.octave == 1 ? '.' : ' ', drawn ? note.Digit() : ' ',
             note.units == 2 ? '_' : ' ', drawn && note.octave == -1 ? '.' : ' ');
    row.Gap();
    const std::int64_t beats = note.WholeBeats();
    for (std::int64_t i = 1; i < beats && row.digits.size() < kMaxRowCells; ++i) {
        row.Cell(' ', '-', ' ', ' ');
        row.Gap();
    }
}

// The rows under a row of digits: the characters, each under its note's
// digit, and their tone marks.
struct PoemRows {
    std::string chars;
    std::string marks;
    std::size_t charsColumns = 0;
    std::size_t marksColumns = 0;

    void Add(std::size_t column, const NoteLyric& lyric);
};

void PoemRows::Add(std::size_t column, const NoteLyric& lyric) {
    // A Han character is two columns wide, as a digit and its gap are.
    if (charsColumns < column) {
        chars.append(column - charsColumns, ' ');
        charsColumns = column;
    }
    chars += lyric.text;
    charsColumns += 2;
    if (marksColumns < column) {
        marks.append(column - marksColumns, ' ');
        marksColumns = column;
    }
    marks += ToneMarkText(lyric.mark);
    marksColumns += 1;
    if (lyric.flagged || lyric.rhyme) {
        marks += lyric.flagged ? '^' : '*';
        marksColumns += 1;
    }
}

}  // namespace

std::string RenderTextNotation(const Score& score) {
    std::string text;
    if (const std::string title = PoemTitleLine(score.header); !title.empty()) {
        text += title + "\n";
    }
    text += Header(score.header) + "  " + score.header.pieceTitle + "\n";
    for (const ScoreSection& section : score.sections) {
        Row row;
        PoemRows words;
        row.Cell(' ', '|', ' ', ' ');
        row.Gap();
        for (const ScoreLine& line : section.lines) {
            for (const ScoreNote& note : line.notes) {
                if (note.lyric) {
                    words.Add(row.digits.size(), *note.lyric);
                }
                AddNote(row, note);
            }
            row.Cell(' ', '|', ' ', ' ');
            row.Gap();
        }
        text += "\n" + row.Text();
        if (!words.chars.empty()) {
            text += words.chars + "\n" + words.marks + "\n";
        }
    }
    return text;
}

std::string RenderTextNotation(const Song& song, const SongPoem* poem) {
    return RenderTextNotation(MakeScore(song, poem));
}

}  // namespace sonvale
