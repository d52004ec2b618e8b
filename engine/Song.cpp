#include "engine/Song.h"

#include "engine/Random.h"

namespace sonvale {

Song::Song() : form(NextRandom() % 7 + 1) {}

std::int32_t DegreeToMidiNote(const Song& song, std::uint32_t degree) {
    switch (degree) {
        case 1:
            return 60 + song.keyOffset;
        case 2:
            return 62 + song.keyOffset;
        case 3:
            return 64 + song.keyOffset;
        case 5:
            return 67 + song.keyOffset;
        case 6:
            return 69 + song.keyOffset;
        default:
            return 0;
    }
}

}  // namespace sonvale
