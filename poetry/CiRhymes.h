#pragma once

#include <optional>
#include <span>

#include "poetry/ReadPoem.h"
#include "poetry/ToneTable.h"

namespace sonvale::poetry {

// Finds the 部 of the 词林正韵 a ci rhymes in, from its line ends (`ends`, one
// per line: what the table knows of the line's last character), and marks the
// rhyming lines: poem.ciGroup, each line's rhymes and ciGroup, and
// Rule::MissingRhyme where the poem's own stanzas show a rhyme is missing.
void FindCiRhymes(Poem& poem, std::span<const std::optional<CharTones>> ends);

}  // namespace sonvale::poetry
