#pragma once

#include <string>
#include <vector>

#include "engine/SongPoem.h"
#include "poetry/ReadPoem.h"

namespace sonvale::poetry {

// What the engine, the song file and the notation keep of a reading: its
// syllables, in the poem's sections.
SongPoem ToSongPoem(const Poem& poem, std::string author = {});

// Marks the entering tones (入声) of a poem that was not just read, such as
// one from a song file, which keeps no such mark: an oblique character the
// tone table reads as an entering tone, as ReadPoem marks it.
void MarkEnteringTones(SongPoem& poem);

// What a song file does not keep of a reading, derived again from the
// characters and their stored classes: the entering tones (MarkEnteringTones)
// and whether a quatrain is a 古绝 (SongPoem::ancient).
void RestoreReading(SongPoem& poem);

// The way back, for editing a poem that is set: its text, which ReadPoem reads
// into the same lines and sections, and in `overrides` the classes the user
// set. The title, if any, stands on its own line before a blank one; lines
// end in "，" and each section's last in "。", but where 长短句 cut a run of
// lines without a full stop.
std::string PoemTextOf(const SongPoem& poem, std::vector<ToneOverride>& overrides);

}  // namespace sonvale::poetry
