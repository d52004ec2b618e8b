/*
 * Hands the performer its timeline from the shared song, and composes a new piece into that song
 * when one ends. The three readers each take one locked read, so a piece may change between two
 * calls but not within one. NextPiece runs wholly inside one WritePiece call: key, mode, tempo and
 * rhythm come first, then a poem's melody or a piece from patterns.
 */
#include "session/Jukebox.h"

#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

void SetNextStyle(Song& song, SongStyle style, const Settings& settings) {
    const std::int32_t noteUnit = settings.noteUnit.load();
    if (style == SongStyle::kClassic && song.style == SongStyle::kSinging &&
        settings.randomRhythm.load() == 0 && noteUnit > 0) {
        song.noteUnit = noteUnit;
    }
    song.style = style;
}

PiecePosition Jukebox::Cursor() const {
    return song_.Read([](const Song& song) {
        return PiecePosition{song.cursorSection, song.cursorLine, song.cursorNote};
    });
}

TimelineStep Jukebox::Step(PiecePosition& position) const {
    return song_.Read([&](const Song& song) { return NextStep(song, position); });
}

std::int32_t Jukebox::PieceNumber() const {
    return song_.Read([](const Song& song) { return song.pieceNumber; });
}

PiecePosition Jukebox::NextPiece(Random& random) {
    return song_.WritePiece([&](Song& song, const SongPoem& poem) {
        if (settings_.randomKey.load()) {
            song.keyOffset = random.Next() % 12;
        }
        song.mode = 1;
        if (settings_.randomTempo.load()) {
            // A non-negative draw gives 6, 7 or 8, so 60, 70 or 80.
            song.tempo = (random.Next() % 3 + 6) * 10;
        }
        if (settings_.randomRhythm.load()) {
            // Shifts by 2 or 3: a unit of 4 or 8.
            song.noteUnit = 1 << (random.Next() % 2 + 2);
        }
        // A poem's melodies take the poem's form, so no form is drawn for them.
        if (!poem.empty()) {
            if (song.style == SongStyle::kSinging && settings_.randomTempo.load()) {
                song.tempo = kSungPoemTempo;
            }
            // On false, control falls through to a piece from patterns.
            if (Composer(song, random).GeneratePoemPiece(poem, seeds_)) {
                return StartOfPiece(song);
            }
        }
        SetNextStyle(song, static_cast<SongStyle>(settings_.style.load()), settings_);
        std::int32_t formRequest = 0;
        if (settings_.randomForm.load()) {
            // Form 7 is asked for outright one time in three; otherwise 1 to 7 is drawn.
            formRequest = random.Next() % 3 == 0 ? 7 : random.Next() % 7 + 1;
        }
        Composer(song, random).GeneratePiece(formRequest, seeds_);
        return StartOfPiece(song);
    });
}

}  // namespace sonvale
