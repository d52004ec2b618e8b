/*
 * Makes a new piece from one seed: it settles the form, lets that form's generator fill in the
 * notes, and then either recomposes them as a singing piece or adds the classic chords. The cursor
 * is left on the first note to sound.
 */
#include <cstring>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/Song.h"

namespace sonvale {

bool Composer::GeneratePiece(std::int32_t formRequest, SeedSource& seeds) {
    std::memset(song_.chord, 0, sizeof song_.chord);
    std::memset(song_.melisma, 0, sizeof song_.melisma);
    // Seeding comes before the form is drawn, so the seed decides a random form as well as the
    // notes.
    random_.Seed(seeds.NextSeed());
    // Negative requests read as large unsigned values and so also mean "random".
    if (static_cast<std::uint32_t>(formRequest) > 7) {
        song_.form = random_.Next() % 7 + 1;
    } else if (formRequest > 0) {
        song_.form = formRequest;
    }
    switch (song_.form) {
        case 1:
            GenerateQuatrain5();
            break;
        case 2:
            GenerateQuatrain7();
            break;
        case 3:
            GenerateRegulated5();
            break;
        case 4:
            GenerateRegulated7();
            break;
        case 5:
            GenerateOldStyle5();
            break;
        case 6:
            GenerateOldStyle7();
            break;
        case 7:
            GenerateLyric();
            break;
        default:
            // An unknown form (only from a classic file) keeps the previous
            // notes, and so their style.
            song_.style = SongStyle::kClassic;
            break;
    }
    // Tested after the switch because an unknown form has just turned the style back to classic.
    const bool sung = song_.style == SongStyle::kSinging && song_.form >= 1 && song_.form <= 7;
    if (sung) {
        ComposeSinging(PatternPoem());
    }
    ++song_.pieceNumber;
    song_.cursorSection = 0;
    song_.cursorLine = 0;
    song_.cursorNote = 0;
    // FinishPiece is for the classic style alone; a singing piece gets its chords in its own
    // composition step.
    if (!sung) {
        song_.beatsPerBar = 0;  // no metre
        song_.pickup = 0;
        FinishPiece();
    }
    // Slots sound from the highest down, so a first line of 5 notes starts at slot 4.
    song_.cursorNote = song_.noteCount[song_.cursorSection][song_.cursorLine] - 1;
    return true;
}

bool GeneratePiece(Song& song, std::int32_t formRequest, SeedSource& seeds) {
    Random random;
    return Composer(song, random).GeneratePiece(formRequest, seeds);
}

}  // namespace sonvale
