#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/Playback.h"

namespace sonvale::cli {

class Args;

// The control panel's texts from --tempo-text, --rhythm-text, --form-text,
// --key-text, --mode-text and --instrument-text; the start-up texts otherwise.
PanelTexts ReadPanelTexts(const Args& args);

// The General MIDI program of an instrument text of the control panel; the
// start-up instrument (筝) when none is given. Throws UsageError for an unknown text.
std::uint8_t InstrumentProgram(const std::optional<std::string>& text);

}  // namespace sonvale::cli
