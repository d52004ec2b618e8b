#include "notation/TextNotation.h"

#include <string>

namespace sonvale {
namespace {

const char* const kKeys[12] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"};
const char* const kForms[8] = {"随机",     "五言绝句", "七言绝句", "五言律诗",
                               "七言律诗", "五言古体", "七言古体", "长短句"};

std::string Header(const Song& song) {
    std::string header = "【";
    if (song.keyOffset >= 0 && song.keyOffset < 12) {
        header += std::string("1=") + kKeys[song.keyOffset] + "  ";
    }
    if (song.form >= 0 && song.form < 8) {
        header += std::string(kForms[song.form]) + "  ";
    }
    switch (song.noteUnit) {
        case 2:
            header += "超短节奏  ";
            break;
        case 4:
            header += "短节奏  ";
            break;
        case 8:
            header += "长节奏  ";
            break;
        default:
            break;
    }
    return header + std::to_string(song.tempo) + "拍/分钟】";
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

void AddNote(Row& row, std::uint16_t raw, std::int32_t duration, std::int32_t noteUnit) {
    const auto pitch = static_cast<std::int16_t>(raw);
    const int octave = pitch >> 4;  // arithmetic shift: -1, 0 or +1 for drawable notes
    const bool drawn = octave >= -1 && octave <= 1;
    const char digit = drawn ? std::to_string(pitch & 15)[0] : ' ';
    row.Cell(drawn && octave == 1 ? '.' : ' ', digit, duration == 2 ? '_' : ' ',
             drawn && octave == -1 ? '.' : ' ');
    row.Gap();
    const std::int32_t units = noteUnit > 0 ? duration / noteUnit : 0;
    for (std::int32_t i = 1; i < units && row.digits.size() < kMaxRowCells; ++i) {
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

    void Add(std::size_t column, const PoemSyllable& syllable);
};

void PoemRows::Add(std::size_t column, const PoemSyllable& syllable) {
    // A Han character is two columns wide, as a digit and its gap are.
    if (charsColumns < column) {
        chars.append(column - charsColumns, ' ');
        charsColumns = column;
    }
    chars += syllable.text;
    charsColumns += 2;
    if (marksColumns < column) {
        marks.append(column - marksColumns, ' ');
        marksColumns = column;
    }
    marks += syllable.Settled() ? "◐" : syllable.tone == Tone::Level ? "○" : "●";
    marksColumns += 1;
    if (syllable.flagged || syllable.rhyme) {
        marks += syllable.flagged ? '^' : '*';
        marksColumns += 1;
    }
}

std::string Render(const Song& song, const SongPoem* poem) {
    poem = FittingPoem(song, poem);
    std::string text;
    if (poem != nullptr && !PoemTitleLine(*poem).empty()) {
        text += PoemTitleLine(*poem) + "\n";
    }
    text += Header(song) + "  自动作曲第" + std::to_string(song.pieceNumber) + "首\n";
    for (int s = 0; s < song.sectionCount && s < kMaxSections; ++s) {
        Row row;
        PoemRows words;
        row.Cell(' ', '|', ' ', ' ');
        row.Gap();
        for (int l = 0; l < song.lineCount[s] && l < kMaxLines; ++l) {
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                if (n < kMaxNotes) {
                    if (poem != nullptr) {
                        const auto& chars = poem->sections[static_cast<std::size_t>(s)]
                                                .lines[static_cast<std::size_t>(l)]
                                                .chars;
                        words.Add(row.digits.size(),
                                  chars[chars.size() - 1 - static_cast<std::size_t>(n)]);
                    }
                    AddNote(row, song.pitch[s][l][n], song.duration[s][l][n], song.noteUnit);
                }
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

}  // namespace

std::string RenderTextNotation(const Song& song) {
    return Render(song, nullptr);
}

std::string RenderTextNotation(const Song& song, const SongPoem& poem) {
    return Render(song, &poem);
}

std::string PoemTitleLine(const SongPoem& poem) {
    std::string line;
    if (!poem.title.empty()) {
        line = "《" + poem.title + "》";
    }
    if (!poem.author.empty()) {
        line += (line.empty() ? "" : "  ") + poem.author;
    }
    return line;
}

}  // namespace sonvale
