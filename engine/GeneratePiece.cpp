#include <cstring>

#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace sonvale {

bool Song::GeneratePiece(std::int32_t formRequest) {
    return GeneratePiece(formRequest, ProcessSeedSource());
}

bool Song::GeneratePiece(std::int32_t formRequest, SeedSource& seeds) {
    std::memset(chord, 0, sizeof chord);
    SeedRandom(seeds.NextSeed());
    // Negative requests read as large unsigned values and so also mean "random".
    if (static_cast<std::uint32_t>(formRequest) > 7) {
        form = NextRandom() % 7 + 1;
    } else if (formRequest > 0) {
        form = formRequest;
    }
    switch (form) {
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
            break;  // an unknown form (only from a file) keeps the previous notes
    }
    ++pieceNumber;
    cursorSection = 0;
    cursorLine = 0;
    cursorNote = 0;
    FinishPiece();
    cursorNote = noteCount[cursorSection][cursorLine] - 1;
    return true;
}

}  // namespace sonvale
