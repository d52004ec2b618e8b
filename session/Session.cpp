#include "session/Session.h"

#include <utility>

#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/Composer.h"
#include "engine/PieceTimeline.h"
#include "engine/Random.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"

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

std::unique_ptr<Clock> OwnClock(const SessionSetup& setup) {
    return setup.clock != nullptr ? nullptr : std::make_unique<RealClock>();
}

RealtimePolicy OutputPolicy(const RealtimePolicy& realtime, const Clock& clock) {
    // The output's thread hands the performer's notes on: it keeps their time.
    return RealtimePolicy{realtime.request && clock.FollowsWallTime(), realtime.priority, {}};
}

}  // namespace

Session::Session(SharedSong& song, Settings& settings, const SessionSetup& setup)
    : song_(song),
      settings_(settings),
      ownClock_(OwnClock(setup)),
      clock_(setup.clock != nullptr ? *setup.clock : *ownClock_),
      timebase_(clock_),
      seeds_(setup.calendar),
      jukebox_(song, settings, seeds_),
      output_(setup.device, timebase_, OutputPolicy(setup.realtime, clock_)),
      standAlone_(output_),
      voices_(MakeVoices(output_, std::make_index_sequence<kPerformerVoices>())),
      performer_(PerformerParts{jukebox_, clock_, timebase_, voices_[kMelodyVoice],
                                voices_[kChordVoice], setup.pieceReady, setup.pieceEnded,
                                setup.realtime}) {
    settings_.randomRhythm.store(1);
    settings_.randomTempo.store(1);
    // Set without a program change: the first compose sends the melody's.
    voices_[kMelodyVoice].PresetProgram(107);
    voices_[kChordVoice].PresetProgram(0);
    output_.Open();
}

Session::~Session() {
    performer_.Stop();
}

std::uint8_t Session::MelodyProgram() const {
    return static_cast<std::uint8_t>(voices_[kMelodyVoice].program() & 0x7F);
}

void Session::OnCompose(const PanelChoices& choices) {
    ApplyChoices(choices);
    performer_.Start();
}

void Session::ApplyChoices(const PanelChoices& choices) {
    ApplyChoice(settings_.randomTempo, choices.tempo, [&](const ComboItem& item) {
        song_.Write([&](Song& s) { s.tempo = item.value; });
    });
    ApplyChoice(settings_.randomRhythm, choices.rhythm,
                [&](const ComboItem& item) { SetNoteUnit(item.value); });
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
    // For the next piece composed from patterns.
    if (choices.style.item) {
        settings_.style.store(choices.style.item->value);
    }
}

void Session::SetNoteUnit(std::int32_t noteUnit) {
    settings_.noteUnit.store(noteUnit);
    // A singing piece keeps its own unit, a sixteenth; the next classic one takes this.
    song_.Write([&](Song& s) {
        if (s.style == SongStyle::kClassic) {
            s.noteUnit = noteUnit;
        }
    });
}

bool Session::SetPoem(const SongPoem& poem, const PanelChoices& choices, SongStyle style) {
    if (!PoemFitsSong(poem)) {
        return false;
    }
    // Stopped first: the performer composes with the same seeds, and the new
    // melody starts now rather than after the piece that plays.
    performer_.Stop();
    song_.WritePiece([&](Song&, SongPoem& current) { current = poem; });
    ApplyChoices(choices);
    song_.WritePiece([&](Song& song, const SongPoem& current) {
        SetNextStyle(song, style, settings_);
        if (style == SongStyle::kSinging && settings_.randomTempo.load()) {
            song.tempo = kSungPoemTempo;
        }
        Random random;
        Composer(song, random).GeneratePoemPiece(current, seeds_);
    });
    performer_.Start();
    if (loop_) {
        performer_.Post(PerformerCommand::kLoopOn);
    }
    return true;
}

void Session::PlayPiece(const PieceCopy& piece) {
    // Stopped first, so the performer starts afresh at the piece's first note.
    performer_.Stop();
    song_.WritePiece([&](Song& song, SongPoem& poem) {
        const std::int32_t number = song.pieceNumber;
        song = piece.song;
        song.pieceNumber = number;
        song.currentChord = 0;
        const PiecePosition start = StartOfPiece(song);
        song.cursorSection = start.section;
        song.cursorLine = start.line;
        song.cursorNote = start.note;
        poem = piece.poem;
    });
    MidiVoice& melody = voices_[kMelodyVoice];
    melody.SetProgram(melody.program());
    performer_.Start();
    if (loop_) {
        performer_.Post(PerformerCommand::kLoopOn);
    }
}

void Session::ClearPoem() {
    song_.WritePiece([](Song&, SongPoem& poem) { poem = {}; });
}

bool Session::HasPoem() const {
    return song_.ReadPiece([](const Song&, const SongPoem& poem) { return !poem.empty(); });
}

void Session::OnPause() {
    performer_.Post(PerformerCommand::kPause);
}

void Session::OnLoopToggle(bool checked) {
    loop_ = checked;
    performer_.Post(checked ? PerformerCommand::kLoopOn : PerformerCommand::kLoopOff);
}

void Session::OnTempoChanged(const Choice& choice) {
    ApplyChoice(settings_.randomTempo, choice, [&](const ComboItem& item) {
        if (item.value >= kQuickTempoLow && item.value <= kQuickTempoHigh) {
            song_.Write([&](Song& s) { s.tempo = item.value; });
        }
    });
}

void Session::OnRhythmChanged(const Choice& choice) {
    ApplyChoice(settings_.randomRhythm, choice,
                [&](const ComboItem& item) { SetNoteUnit(item.value); });
}

}  // namespace sonvale
