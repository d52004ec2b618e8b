#include "score/Score.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "score/Text.h"

namespace sonvale {

namespace {

Beats InBeats(std::int32_t units, std::int32_t unitsPerBeat) {
    const std::int64_t divisor = std::gcd(std::int64_t{units}, std::int64_t{unitsPerBeat});
    return Beats{units / divisor, unitsPerBeat / divisor};
}

NoteLyric LyricOf(const PoemSyllable& syllable) {
    return NoteLyric{CleanText(syllable.text), ToneMarkOf(syllable), syllable.flagged,
                     syllable.rhyme};
}

ScoreHeader HeaderOf(const Song& song, const SongPoem* poem) {
    ScoreHeader header;
    header.pieceNumber = song.pieceNumber;
    header.pieceTitle = PieceTitle(song.pieceNumber);
    if (poem != nullptr) {
        // Cleaned once here, so that no rendering writes what its format cannot hold.
        header.poemTitle = CleanText(poem->title);
        header.poemAuthor = CleanText(poem->author);
    }
    header.keyOffset = song.keyOffset;
    header.keyName = KeyName(song.keyOffset);
    header.form = song.form;
    header.formName = FormName(song.form);
    header.noteUnit = song.noteUnit;
    header.rhythmName = RhythmName(song.noteUnit);
    header.tempo = song.tempo;
    header.tempoText = TempoText(song.tempo);
    return header;
}

}  // namespace

Score MakeScore(const Song& song, const SongPoem* poem) {
    poem = FittingPoem(song, poem);
    Score score;
    score.header = HeaderOf(song, poem);
    score.beat.unitsPerBeat = std::max(song.noteUnit, 0);
    score.sung = poem != nullptr;
    const int sections = std::clamp(song.sectionCount, 0, kMaxSections);
    score.sections.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        const int lines = std::clamp(song.lineCount[s], 0, kMaxLines);
        auto& section = score.sections[static_cast<std::size_t>(s)];
        section.lines.resize(static_cast<std::size_t>(lines));
        for (int l = 0; l < lines; ++l) {
            const int count = SyllableCount(song, s, l);
            auto& notes = section.lines[static_cast<std::size_t>(l)].notes;
            notes.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                const int slot = count - 1 - i;  // slots run backwards in time
                ScoreNote& note = notes.emplace_back();
                note.place = NotePlace{s, l, slot};
                note.pitch = song.pitch[s][l][slot];
                // The bits above the degree are an octave mark, read as a signed number.
                const auto signedPitch = static_cast<std::int16_t>(note.pitch);
                note.degree = signedPitch & 0xF;
                note.octave = signedPitch >> 4;
                note.units = song.duration[s][l][slot];
                if (score.beat.unitsPerBeat > 0) {
                    note.beats = InBeats(note.units, score.beat.unitsPerBeat);
                }
                note.velocity = song.velocity[s][l][slot];
                note.chord = song.chord[s][l][slot];
                if (poem != nullptr) {
                    note.lyric = LyricOf(poem->sections[static_cast<std::size_t>(s)]
                                             .lines[static_cast<std::size_t>(l)]
                                             .chars[static_cast<std::size_t>(i)]);
                }
            }
        }
    }
    return score;
}

std::string PoemTitleLine(const ScoreHeader& header) {
    std::string line = header.poemTitle.empty() ? "" : "《" + header.poemTitle + "》";
    if (!header.poemAuthor.empty()) {
        line += (line.empty() ? "" : "  ") + header.poemAuthor;
    }
    return line;
}

std::string TitleLine(const ScoreHeader& header, std::string usual) {
    std::string line = PoemTitleLine(header);
    return line.empty() ? std::move(usual) : line;
}

}  // namespace sonvale
