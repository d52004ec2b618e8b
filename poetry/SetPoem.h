#pragma once

#include <string>

#include "engine/SongPoem.h"
#include "poetry/ReadPoem.h"

namespace sonvale::poetry {

// What the engine, the song file and the notation keep of a reading: the
// characters in the poem's sections, with their classes and marks.
SongPoem ToSongPoem(const Poem& poem, std::string author = {});

}  // namespace sonvale::poetry
