#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/PanelItems.h"

namespace sonvale::cli {

class Args;

// The control panel's texts from --tempo-text, --rhythm-text, --form-text,
// --key-text, --mode-text and --instrument-text, read as the panel reads its
// combos; the start-up texts where an option is absent.
PanelChoices ReadPanelOptions(const Args& args);

// The General MIDI program of an instrument text of the control panel; the
// start-up instrument (筝) when none is given. Throws UsageError for an unknown text.
std::uint8_t InstrumentProgram(const std::optional<std::string>& text);

}  // namespace sonvale::cli
