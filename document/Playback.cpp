#include "document/Playback.h"

#include "engine/Song.h"
#include "performance/Messages.h"
#include "performance/MidiService.h"
#include "performance/Settings.h"
#include "performance/SharedSong.h"

namespace sonvale {
namespace {

// The item whose text equals `text` exactly, the random item excluded.
const ComboItem* FindItem(std::span<const ComboItem> items, std::string_view text) {
    for (const ComboItem& item : items) {
        if (item.text == text && item.text != kRandomText) {
            return &item;
        }
    }
    return nullptr;
}

// Tempi that take effect as soon as they are picked; the others wait for 作曲/继续.
constexpr std::int32_t kQuickTempoLow = 60;
constexpr std::int32_t kQuickTempoHigh = 120;

// Sets a random flag and, for an item, the field it stands for; any other
// text only clears the flag.
template <typename Apply>
void ApplyChoice(std::atomic<std::int32_t>& randomFlag, std::span<const ComboItem> items,
                 std::string_view text, Apply apply) {
    const bool random = text == kRandomText;
    randomFlag.store(random ? 1 : 0);
    if (const ComboItem* item = random ? nullptr : FindItem(items, text)) {
        apply(*item);
    }
}

}  // namespace

Playback::Playback(const PerformerContext& context) : performerState_(context) {
    if (MidiServiceSnapshot().midiOpen == 0) {
        OpenMidiOutput();
    }
}

Playback::~Playback() {
    StopPerformer(&performerState_);
    SetMainWindow(nullptr);
    CloseMidiOutput();
}

void Playback::OnCompose(const PanelTexts& texts, PieceReadyReceiver* mainWindow) {
    Settings& settings = performerState_.settings;
    SharedSong& shared = song();
    ApplyChoice(settings.randomTempo, kTempoItems, texts.tempo, [&](const ComboItem& item) {
        shared.Write([&](Song& s) { s.tempo = item.value; });
    });
    ApplyChoice(settings.randomRhythm, kRhythmItems, texts.rhythm, [&](const ComboItem& item) {
        shared.Write([&](Song& s) { s.noteUnit = item.value; });
    });
    MidiVoice& melody = performerState_.voices[kMelodyVoice];
    const ComboItem* instrument = FindItem(kInstrumentItems, texts.instrument);
    // Sent even when unchanged.
    melody.SetProgram(instrument != nullptr ? instrument->value : melody.program.load());
    ApplyChoice(settings.randomForm, kFormItems, texts.form, [&](const ComboItem& item) {
        shared.Write([&](Song& s) { s.form = item.value; });
    });
    ApplyChoice(settings.randomKey, kKeyItems, texts.key, [&](const ComboItem& item) {
        shared.Write([&](Song& s) { s.keyOffset = item.value; });
    });
    // A mode overrides the key's offset; its random item changes nothing.
    if (const ComboItem* mode = FindItem(kModeItems, texts.mode)) {
        shared.Write([&](Song& s) {
            s.keyOffset = mode->value;
            s.mode = mode->mode;
        });
    }
    SetMainWindow(mainWindow);
    StartPerformer(&performerState_);
}

void Playback::OnPause() {
    PostPerformerMessage(UM_SEND, CMD_PAUSE);
}

void Playback::OnLoopToggle(bool checked) {
    PostPerformerMessage(UM_SEND, checked ? CMD_LOOP_ON : CMD_LOOP_OFF);
}

void Playback::OnTempoChanged(std::string_view text) {
    ApplyChoice(performerState_.settings.randomTempo, kTempoItems, text,
                [&](const ComboItem& item) {
                    if (item.value >= kQuickTempoLow && item.value <= kQuickTempoHigh) {
                        song().Write([&](Song& s) { s.tempo = item.value; });
                    }
                });
}

void Playback::OnRhythmChanged(std::string_view text) {
    ApplyChoice(
        performerState_.settings.randomRhythm, kRhythmItems, text,
        [&](const ComboItem& item) { song().Write([&](Song& s) { s.noteUnit = item.value; }); });
}

}  // namespace sonvale
