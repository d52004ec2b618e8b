/*
 * Turns the panel's texts into choices by looking each one up in its combo's table.
 */
#include "document/PanelItems.h"

namespace sonvale {

Choice ReadChoice(std::span<const ComboItem> items, std::string_view text) {
    Choice choice;
    choice.random = text == kRandomText;
    for (const ComboItem& item : items) {
        // A table may list the random text itself; the flag keeps that entry from being returned
        // as an item.
        if (!choice.random && item.text == text) {
            choice.item = item;
            break;
        }
    }
    return choice;
}

PanelChoices ReadPanelTexts(const PanelTexts& texts) {
    // Filled by position: the order must follow PanelChoices' fields, whose common type would hide
    // a swap.
    return PanelChoices{
        ReadChoice(kTempoItems, texts.tempo),
        ReadChoice(kRhythmItems, texts.rhythm),
        ReadChoice(kInstrumentItems, texts.instrument),
        ReadChoice(kFormItems, texts.form),
        ReadChoice(kKeyItems, texts.key),
        ReadChoice(kModeItems, texts.mode),
        ReadChoice(kStyleItems, texts.style),
    };
}

}  // namespace sonvale
