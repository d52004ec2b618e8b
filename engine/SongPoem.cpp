/*
 * Checks a poem's shape before it is used with a piece. PoemFitsSong holds the poem alone against
 * the record's limits, PoemFitsPiece compares it with one piece, and FittingPoem turns that second
 * answer into a pointer that can be tested for null.
 */
#include "engine/SongPoem.h"

namespace sonvale {

bool PoemFitsSong(const SongPoem& poem) {
    if (poem.form < 1 || poem.form > 7 || poem.sections.empty() ||
        poem.sections.size() > static_cast<std::size_t>(kMaxSections)) {
        return false;
    }
    for (const SongPoemSection& section : poem.sections) {
        if (section.lines.empty() || section.lines.size() > static_cast<std::size_t>(kMaxLines)) {
            return false;
        }
        for (const PoemVerse& line : section.lines) {
            if (line.chars.empty() || line.chars.size() > static_cast<std::size_t>(kMaxNotes)) {
                return false;
            }
        }
    }
    return true;
}

bool PoemFitsPiece(const Song& song, const SongPoem& poem) {
    // Checked before the loop because the count indexes lineCount and poem.sections below.
    if (song.sectionCount < 1 || song.sectionCount > kMaxSections ||
        poem.sections.size() != static_cast<std::size_t>(song.sectionCount)) {
        return false;
    }
    for (int s = 0; s < song.sectionCount; ++s) {
        const auto& lines = poem.sections[static_cast<std::size_t>(s)].lines;
        if (song.lineCount[s] < 1 || song.lineCount[s] > kMaxLines ||
            lines.size() != static_cast<std::size_t>(song.lineCount[s])) {
            return false;
        }
        for (int l = 0; l < song.lineCount[s]; ++l) {
            // A line without a syllable has no place in a song file.
            const std::size_t chars = lines[static_cast<std::size_t>(l)].chars.size();
            // Rests and melisma notes take no character: a singing line of seven notes with one
            // rest and one melisma note needs five.
            if (chars == 0 || chars != static_cast<std::size_t>(SyllableCount(song, s, l))) {
                return false;
            }
        }
    }
    return true;
}

const SongPoem* FittingPoem(const Song& song, const SongPoem* poem) {
    // The null test must come first, as PoemFitsPiece takes a reference. The result is the
    // caller's own pointer, not a copy.
    return poem != nullptr && PoemFitsPiece(song, *poem) ? poem : nullptr;
}

}  // namespace sonvale
