#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sonvale::cli {

// The General MIDI program of an instrument text of the control panel; the
// start-up instrument (筝) when none is given. Throws UsageError for an unknown text.
std::uint8_t InstrumentProgram(const std::optional<std::string>& text);

}  // namespace sonvale::cli
