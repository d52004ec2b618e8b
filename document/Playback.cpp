#include "document/Playback.h"

#include <utility>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "performance/Clock.h"
#include "performance/Settings.h"
#include "performance/SharedSong.h"

namespace sonvale {
namespace {

// Tempi that take effect as soon as they are picked; the others wait for 作曲/继续.
constexpr std::int32_t kQuickTempoLow = 60;
constexpr std::int32_t kQuickTempoHigh = 120;

// Voices constructed in index order, each taking the next free channel.
template <std::size_t... Index>
std::array<MidiVoice, sizeof...(Index)> MakeVoices(MidiOutput& output,
                                                   std::index_sequence<Index...>) {
    return {{(static_cast<void>(Index), MidiVoice(output))...}};
}

// The random flag follows the choice; an item also sets its field.
template <typename Apply>
void ApplyChoice(std::atomic<std::int32_t>& randomFlag, const Choice& choice, Apply apply) {
    randomFlag.store(choice.random ? 1 : 0);
    if (choice.item) {
        apply(*choice.item);
    }
}

RealtimePolicy OutputPolicy(const PlaybackParts& parts) {
    // The output's thread hands the performer's notes on: it keeps their time.
    return RealtimePolicy{
        parts.realtime.request && parts.clock.FollowsWallTime(), parts.realtime.priority, {}};
}

}  // namespace

Playback::Playback(SharedSong& song, Settings& settings, const PlaybackParts& parts)
    : song_(song),
      settings_(settings),
      output_(parts.device, parts.timebase, OutputPolicy(parts)),
      standAlone_(output_),
      voices_(MakeVoices(output_, std::make_index_sequence<kPerformerVoices>())),
      performer_(PerformerParts{song, settings, parts.clock, parts.timebase, parts.seeds,
                                voices_[kMelodyVoice], voices_[kChordVoice], parts.pieceReady,
                                parts.pieceEnded, parts.realtime}),
      seeds_(parts.seeds) {
    settings_.randomRhythm.store(1);
    settings_.randomTempo.store(1);
    // Set without a program change: the first compose sends the melody's.
    voices_[kMelodyVoice].PresetProgram(107);
    voices_[kChordVoice].PresetProgram(0);
    output_.Open();
}

Playback::~Playback() {
    performer_.Stop();
}

void Playback::OnCompose(const PanelChoices& choices) {
    ApplyChoices(choices);
    performer_.Start();
}

void Playback::ApplyChoices(const PanelChoices& choices) {
    ApplyChoice(settings_.randomTempo, choices.tempo, [&](const ComboItem& item) {
        song_.Write([&](Song& s) { s.tempo = item.value; });
    });
    ApplyChoice(settings_.randomRhythm, choices.rhythm, [&](const ComboItem& item) {
        song_.Write([&](Song& s) { s.noteUnit = item.value; });
    });
    MidiVoice& melody = voices_[kMelodyVoice];
    // Sent even when unchanged.
    melody.SetProgram(choices.instrument.item ? choices.instrument.item->value : melody.program());
    // A poem's melodies keep the poem's form.
    if (!HasPoem()) {
        ApplyChoice(settings_.randomForm, choices.form, [&](const ComboItem& item) {
            song_.Write([&](Song& s) { s.form = item.value; });
        });
    }
    ApplyChoice(settings_.randomKey, choices.key, [&](const ComboItem& item) {
        song_.Write([&](Song& s) { s.keyOffset = item.value; });
    });
    // A mode overrides the key's offset; its random item changes nothing.
    if (choices.mode.item) {
        song_.Write([&](Song& s) {
            s.keyOffset = choices.mode.item->value;
            s.mode = choices.mode.item->mode;
        });
    }
}

bool Playback::SetPoem(const SongPoem& poem, const PanelChoices& choices) {
    if (!PoemFitsSong(poem)) {
        return false;
    }
    // Stopped first: the performer composes with the same seeds, and the new
    // melody starts now rather than after the piece that plays.
    performer_.Stop();
    song_.WritePiece([&](Song&, SongPoem& current) { current = poem; });
    ApplyChoices(choices);
    song_.WritePiece([&](Song& song, const SongPoem& current) {
        Random random;
        Composer(song, random).GeneratePoemPiece(current, seeds_);
    });
    performer_.Start();
    if (loop_) {
        performer_.Post(PerformerCommand::kLoopOn);
    }
    return true;
}

void Playback::ClearPoem() {
    song_.WritePiece([](Song&, SongPoem& poem) { poem = {}; });
}

bool Playback::HasPoem() const {
    return song_.ReadPiece([](const Song&, const SongPoem& poem) { return !poem.empty(); });
}

void Playback::OnPause() {
    performer_.Post(PerformerCommand::kPause);
}

void Playback::OnLoopToggle(bool checked) {
    loop_ = checked;
    performer_.Post(checked ? PerformerCommand::kLoopOn : PerformerCommand::kLoopOff);
}

void Playback::OnTempoChanged(const Choice& choice) {
    ApplyChoice(settings_.randomTempo, choice, [&](const ComboItem& item) {
        if (item.value >= kQuickTempoLow && item.value <= kQuickTempoHigh) {
            song_.Write([&](Song& s) { s.tempo = item.value; });
        }
    });
}

void Playback::OnRhythmChanged(const Choice& choice) {
    ApplyChoice(settings_.randomRhythm, choice, [&](const ComboItem& item) {
        song_.Write([&](Song& s) { s.noteUnit = item.value; });
    });
}

}  // namespace sonvale
