/*
 * Finds an instrument's program number by its panel text, with a usage error for an unknown one.
 */
#include "cli/Instrument.h"

#include "cli/Args.h"
#include "document/Playback.h"

namespace sonvale::cli {

std::uint8_t InstrumentProgram(const std::optional<std::string>& text) {
    const std::string wanted = text.value_or("筝");
    std::string known;
    for (const ComboItem& item : kInstrumentItems) {
        if (item.text == wanted) {
            return static_cast<std::uint8_t>(item.value);
        }
        // Joined up during the search, so the list is complete whenever the error below is
        // reached.
        known += (known.empty() ? "" : ", ") + std::string(item.text);
    }
    throw UsageError{"--instrument-text: unknown instrument '" + wanted + "' (one of " + known +
                     ")"};
}

}  // namespace sonvale::cli
