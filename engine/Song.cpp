#include "engine/Song.h"

#include "engine/Random.h"

namespace sonvale {

Song::Song() : form(NextRandom() % 7 + 1) {}

std::int32_t Song::DegreeToMidiNote(std::uint32_t degree) const {
    switch (degree) {
        case 1:
            return 60 + keyOffset;
        case 2:
            return 62 + keyOffset;
        case 3:
            return 64 + keyOffset;
        case 5:
            return 67 + keyOffset;
        case 6:
            return 69 + keyOffset;
        default:
            return 0;
    }
}

}  // namespace sonvale
