/*
 * Turns the panel options of a command line into panel choices and an instrument. ReadPanelOptions
 * overlays the given options on the default PanelTexts and has ReadPanelTexts read the whole set,
 * while InstrumentOption looks one text up in kInstrumentItems. Both report an unknown text
 * through NoteUnknown, which only prints; a bad --style, or --style together with --style-text,
 * throws UsageError.
 */
#include "cli/PanelOptions.h"

#include <cstdio>

#include "cli/Args.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"

namespace sonvale::cli {
namespace {

// An unknown text is no error, as in the window's panel; the user still hears of it.
void NoteUnknown(const char* option, const std::string& text, const Choice& choice) {
    if (!choice.random && !choice.item) {
        i18n::PrintLine(
            stderr,
            "sonvale-cli: " + i18n::Tr("{} '{}' names no item of the control panel; the value in "
                                       "force stays, as when it is typed into the window's panel",
                                       option, text));
    }
}

}  // namespace

PanelChoices ReadPanelOptions(const Args& args) {
    PanelTexts texts;
    // An absent option writes the field's own text back, so the default stays.
    texts.tempo = args.Value("tempo-text").value_or(texts.tempo);
    texts.rhythm = args.Value("rhythm-text").value_or(texts.rhythm);
    texts.form = args.Value("form-text").value_or(texts.form);
    texts.key = args.Value("key-text").value_or(texts.key);
    texts.mode = args.Value("mode-text").value_or(texts.mode);
    texts.instrument = args.Value("instrument-text").value_or(texts.instrument);
    const auto styleText = args.Value("style-text");
    texts.style = styleText.value_or(texts.style);
    if (const auto style = StyleOption(args)) {
        if (styleText) {
            throw UsageError{i18n::Tr("--style and --style-text exclude each other")};
        }
        // --style is translated into the panel text of the item with the same value, so that both
        // style options take the same path through ReadPanelTexts. With --style singing, the item
        // whose value equals kSinging supplies the text.
        for (const ComboItem& item : kStyleItems) {
            if (item.value == static_cast<std::int32_t>(*style)) {
                texts.style = item.text;
            }
        }
    }
    const PanelChoices choices = ReadPanelTexts(texts);
    NoteUnknown("--tempo-text", texts.tempo, choices.tempo);
    NoteUnknown("--rhythm-text", texts.rhythm, choices.rhythm);
    NoteUnknown("--form-text", texts.form, choices.form);
    NoteUnknown("--key-text", texts.key, choices.key);
    NoteUnknown("--mode-text", texts.mode, choices.mode);
    NoteUnknown("--instrument-text", texts.instrument, choices.instrument);
    NoteUnknown("--style-text", texts.style, choices.style);
    return choices;
}

std::optional<SongStyle> StyleOption(const Args& args) {
    const auto text = args.Value("style");
    if (!text) {
        return std::nullopt;
    }
    if (*text == "classic") {
        return SongStyle::kClassic;
    }
    if (*text == "singing") {
        return SongStyle::kSinging;
    }
    throw UsageError{i18n::Tr("--style: '{}' is neither classic nor singing", *text)};
}

PanelInstrument InstrumentOption(const std::optional<std::string>& text) {
    // An absent option is looked up like a typed one, with the start-up instrument as its text.
    const std::string wanted = text.value_or(std::string(kStartInstrument));
    const Choice choice = ReadChoice(kInstrumentItems, wanted);
    NoteUnknown("--instrument-text", wanted, choice);
    // A text that yields no item falls back to kStartInstrument. The second lookup dereferences
    // its item without a test, so kStartInstrument has to stay one of kInstrumentItems.
    const std::string_view in = choice.item ? choice.item->text : kStartInstrument;
    return {std::string(in),
            static_cast<std::uint8_t>(ReadChoice(kInstrumentItems, in).item->value)};
}

std::uint8_t InstrumentProgram(const std::optional<std::string>& text) {
    return InstrumentOption(text).program;
}

}  // namespace sonvale::cli
