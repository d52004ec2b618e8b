/*
 * Builds the score from a song record and an optional poem in one pass. MakeScore first drops a
 * poem that does not fit, then fills the header, the beat and the metre, because the note loop
 * needs the last two to give each note its length in beats and its place in the bar. The loop
 * walks sections, lines and notes in the order heard, with a running time that spans the whole
 * piece, and hands the poem's characters to the notes that start a syllable. The title helpers at
 * the end work on the finished header alone.
 */
#include "score/Score.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/Singing.h"
#include "score/Text.h"

namespace sonvale {

namespace {

// Divides both sides by their greatest common divisor: 6 units at 4 a beat give 3/2, and 0 units
// give 0/1. unitsPerBeat must be above 0, which keeps the divisor from being 0 and the denominator
// positive; a negative count keeps its sign in the numerator.
Beats InBeats(std::int64_t units, std::int64_t unitsPerBeat) {
    const std::int64_t divisor = std::gcd(units, unitsPerBeat);
    return Beats{units / divisor, unitsPerBeat / divisor};
}

NoteLyric LyricOf(const PoemSyllable& syllable) {
    return NoteLyric{CleanText(syllable.text), ToneMarkOf(syllable), syllable.flagged,
                     syllable.rhyme};
}

// A classic piece's short note of noteUnit units is a sixteenth, a unit lasts
// ⌊⌊6000 / tempo⌋ / 2⌋ ms; a record without a unit plays as if it were 4.
double ClassicQuarterTempo(const Song& song) {
    // Both divisions drop their remainder, so the result differs from the nominal tempo: 90 gives
    // 66, then 33 ms, and with unit 4 a quarter lasts 4 * 4 * 33 = 528 ms, about 113.6 a minute. A
    // tempo above 3000 comes down to 0 ms and yields 0.0 instead of a division by zero.
    const std::int64_t unitMs = song.tempo > 0 ? (6000 / song.tempo) / 2 : 0;
    const std::int64_t unit = song.noteUnit > 0 ? song.noteUnit : 4;
    return unitMs > 0 ? 60000.0 / (4.0 * static_cast<double>(unit * unitMs)) : 0.0;
}

// Expects the poem already checked against the song; null leaves the title and author empty and
// the form under its ordinary name.
ScoreHeader HeaderOf(const Song& song, const SongPoem* poem) {
    const bool singing = song.style == SongStyle::kSinging;
    ScoreHeader header;
    header.pieceNumber = song.pieceNumber;
    header.pieceTitle = PieceTitle(song.pieceNumber);
    if (poem != nullptr) {
        // Cleaned once here, so that no rendering writes what its format cannot hold.
        header.poemTitle = CleanText(poem->title);
        header.poemAuthor = CleanText(poem->author);
    }
    header.style = song.style;
    header.keyOffset = song.keyOffset;
    header.keyName = KeyName(song.keyOffset);
    header.songbookKey = SongbookKeyName(song.keyOffset);
    header.form = song.form;
    header.formName = FormName(song.form, poem != nullptr && poem->ancient);
    header.noteUnit = song.noteUnit;
    header.rhythmName = singing ? kSingingName : RhythmName(song.noteUnit);
    header.tempo = song.tempo;
    header.tempoText = TempoText(song.tempo);
    // A singing piece plays a quarter note per beat of its tempo.
    header.quarterTempo = singing ? std::max(song.tempo, 1) : ClassicQuarterTempo(song);
    if (singing) {
        header.modeName = ModeName(song.anchorDegree);
    }
    return header;
}

// Longer notes than this many bars are no singing piece's: such a record
// gets no metre, so that the bars stay bounded by the notes.
constexpr std::int64_t kMaxBarsPerNote = 16;

// The metre of a singing piece whose values make sense together; none else.
Metre SungMetre(const Song& song, std::int32_t unitsPerBeat) {
    // Widened before multiplying, so an absurd beatsPerBar cannot overflow before the range test
    // rejects it.
    const std::int64_t bar = std::int64_t{song.beatsPerBar} * unitsPerBeat;
    if (song.beatsPerBar < 1 || song.beatsPerBar > 16 || song.pickup < 0 || song.pickup >= bar) {
        return {};
    }
    for (int s = 0; s < std::clamp(song.sectionCount, 0, kMaxSections); ++s) {
        for (int l = 0; l < std::clamp(song.lineCount[s], 0, kMaxLines); ++l) {
            for (int n = 0; n < std::clamp(song.noteCount[s][l], 0, kMaxNotes); ++n) {
                const std::int32_t units = song.duration[s][l][n];
                // One such duration takes the metre from the whole piece, not just from its line:
                // with beatsPerBar 0, BarUnits is 0 and no note is marked as opening a bar.
                if (units <= 0 || units > kMaxBarsPerNote * bar) {
                    return {};
                }
            }
        }
    }
    return Metre{song.beatsPerBar, InBeats(song.pickup, unitsPerBeat), song.pickup};
}

}  // namespace

Score MakeScore(const Song& song, const SongPoem* poem) {
    // Done before anything reads the poem: the loop below indexes its sections and lines by the
    // song's counts without a bounds test.
    poem = FittingPoem(song, poem);
    const bool singing = song.style == SongStyle::kSinging;
    Score score;
    score.header = HeaderOf(song, poem);
    if (singing) {
        score.beat = BeatMeasure{BeatNote::Quarter, kSungQuarter};
        score.metre = SungMetre(song, kSungQuarter);
    } else {
        // A negative unit becomes 0, which leaves beats unset below and keeps InBeats from a zero
        // or negative divisor.
        score.beat.unitsPerBeat = std::max(song.noteUnit, 0);
    }
    const std::int64_t bar = score.metre.BarUnits(score.beat);
    score.sung = poem != nullptr;
    std::int64_t time = 0;
    const int sections = std::clamp(song.sectionCount, 0, kMaxSections);
    score.sections.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        const int lines = std::clamp(song.lineCount[s], 0, kMaxLines);
        auto& section = score.sections[static_cast<std::size_t>(s)];
        section.lines.resize(static_cast<std::size_t>(lines));
        for (int l = 0; l < lines; ++l) {
            const int count = std::clamp(song.noteCount[s][l], 0, kMaxNotes);
            // The characters go, in order, on the notes that start a syllable.
            int syllableSlots[kMaxNotes];
            const int syllables = SyllableSlots(song, s, l, syllableSlots);
            const std::vector<PoemSyllable>* chars =
                poem != nullptr ? &poem->sections[static_cast<std::size_t>(s)]
                                       .lines[static_cast<std::size_t>(l)]
                                       .chars
                                : nullptr;
            int nextSyllable = 0;
            auto& notes = section.lines[static_cast<std::size_t>(l)].notes;
            notes.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                // With three notes the loop visits slots 2, 1, 0. The record's arrays are indexed
                // by slot, the score's notes by i.
                const int slot = count - 1 - i;  // slots run backwards in time
                ScoreNote& note = notes.emplace_back();
                note.place = NotePlace{s, l, slot};
                note.pitch = song.pitch[s][l][slot];
                // The bits above the degree are an octave mark, read as a signed number.
                const auto signedPitch = static_cast<std::int16_t>(note.pitch);
                // A stored 0xFFF5 reads as -11: its low four bits give degree 5 and the shift,
                // which keeps the sign, gives octave -1. Without the signed cast the octave would
                // be 4095.
                note.degree = signedPitch & 0xF;
                note.octave = signedPitch >> 4;
                note.units = song.duration[s][l][slot];
                note.time = time;
                // A negative duration stays in units as stored but adds nothing here, so time
                // never runs backwards.
                time += std::max(note.units, 0);
                if (score.beat.unitsPerBeat > 0) {
                    note.beats = InBeats(note.units, score.beat.unitsPerBeat);
                }
                if (bar > 0) {
                    // With a bar of 16 units and a pickup of 4, the notes at 4 and 20 open bars;
                    // the one at 0 gives -4 % 16 = -4 and does not. The pickup being shorter than
                    // a bar ensures this for the opening note.
                    note.startsBar = (note.time - score.metre.pickupUnits) % bar == 0;
                }
                note.velocity = song.velocity[s][l][slot];
                note.chord = song.chord[s][l][slot];
                // Only the next expected slot is compared, which works because the slots are
                // listed in the order heard. For slots {3, 1} in a line of four notes, the first
                // note takes character 0 and the third takes character 1.
                const bool startsSyllable =
                    nextSyllable < syllables && syllableSlots[nextSyllable] == slot;
                if (startsSyllable) {
                    if (chars != nullptr &&
                        static_cast<std::size_t>(nextSyllable) < chars->size()) {
                        note.lyric = LyricOf((*chars)[static_cast<std::size_t>(nextSyllable)]);
                    }
                    // Advances even when there is no character to give, so the following syllables
                    // are still recognised.
                    ++nextSyllable;
                } else if (singing && !note.IsRest()) {
                    note.continuesSyllable = song.melisma[s][l][slot] != 0;
                }
            }
        }
    }
    return score;
}

std::string PoemTitleLine(const ScoreHeader& header) {
    std::string line = header.poemTitle.empty() ? "" : "《" + header.poemTitle + "》";
    if (!header.poemAuthor.empty()) {
        // The two spaces separate the author from a title and are left out when the author stands
        // alone.
        line += (line.empty() ? "" : "  ") + header.poemAuthor;
    }
    return line;
}

std::string TitleLine(const ScoreHeader& header, std::string usual) {
    std::string line = PoemTitleLine(header);
    return line.empty() ? std::move(usual) : line;
}

}  // namespace sonvale
