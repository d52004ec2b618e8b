#include "cli/PanelOptions.h"

#include "cli/Args.h"

namespace sonvale::cli {

PanelChoices ReadPanelOptions(const Args& args) {
    PanelTexts texts;
    texts.tempo = args.Value("tempo-text").value_or(texts.tempo);
    texts.rhythm = args.Value("rhythm-text").value_or(texts.rhythm);
    texts.form = args.Value("form-text").value_or(texts.form);
    texts.key = args.Value("key-text").value_or(texts.key);
    texts.mode = args.Value("mode-text").value_or(texts.mode);
    texts.instrument = args.Value("instrument-text").value_or(texts.instrument);
    return ReadPanelTexts(texts);
}

std::uint8_t InstrumentProgram(const std::optional<std::string>& text) {
    const std::string wanted = text.value_or("筝");
    std::string known;
    for (const ComboItem& item : kInstrumentItems) {
        if (item.text == wanted) {
            return static_cast<std::uint8_t>(item.value);
        }
        known += (known.empty() ? "" : ", ") + std::string(item.text);
    }
    throw UsageError{"--instrument-text: unknown instrument '" + wanted + "' (one of " + known +
                     ")"};
}

}  // namespace sonvale::cli
