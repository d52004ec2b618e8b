#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/PanelItems.h"
#include "engine/Song.h"

namespace sonvale::cli {

class Args;

// One rule for every command: a panel text is read as the window's panel reads
// a typed one. An unknown text is no error: the value in force stays (and a
// random choice stops), as in the window, and a note on stderr names it.

// The instrument the panel shows at start.
inline constexpr std::string_view kStartInstrument = "筝";

// The control panel's texts from --tempo-text, --rhythm-text, --form-text,
// --key-text, --mode-text, --instrument-text and --style-text (or --style);
// the start-up texts where an option is absent.
PanelChoices ReadPanelOptions(const Args& args);

// The style --style names: classic or singing, anything else a usage error;
// none when it is absent.
std::optional<SongStyle> StyleOption(const Args& args);

// An instrument text of the control panel and its General MIDI program; the
// start-up instrument when none is given or the text is unknown.
struct PanelInstrument {
    std::string text;
    std::uint8_t program = 0;
};
PanelInstrument InstrumentOption(const std::optional<std::string>& text);

// The program alone.
std::uint8_t InstrumentProgram(const std::optional<std::string>& text);

}  // namespace sonvale::cli
