#pragma once

#include <array>
#include <cstddef>

#include "document/PanelItems.h"
#include "performance/MidiDevice.h"
#include "performance/MidiOutput.h"
#include "performance/MidiVoice.h"
#include "performance/Performer.h"
#include "performance/Realtime.h"

namespace sonvale {

class Clock;
class SeedSource;
class SharedSong;
struct SongPoem;
class Timebase;
struct Settings;

inline constexpr std::size_t kPerformerVoices = 16;
inline constexpr std::size_t kMelodyVoice = 0;
inline constexpr std::size_t kChordVoice = 1;

// What the playback plays with besides the Song and the settings. All must
// outlive it.
struct PlaybackParts {
    Clock& clock;
    Timebase& timebase;  // stamps MIDI messages and piece-ready notices
    SeedSource& seeds;
    MidiDeviceFactory device;  // see ChooseDevice
    PieceReadyListener* pieceReady = nullptr;
    PieceEndedListener* pieceEnded = nullptr;
    RealtimePolicy realtime = {};
};

// The document's playback objects and the control panel's commands, without
// any window: the MIDI output, a stand-alone voice that only holds channel 0,
// the performer's sixteen voices (the melody on channel 1, the chords on 2)
// and the performer. Destroying it stops the performer, with every note
// switched off, then closes the output.
//
// All members are called on one thread, the user interface's.
class Playback {
  public:
    Playback(SharedSong& song, Settings& settings, const PlaybackParts& parts);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // 作曲/继续: applies the six combos' meaning in the panel's fixed order and
    // starts the performer or tells it to play on.
    void OnCompose(const PanelChoices& choices);

    // 谱曲: applies the combos as OnCompose does, sets `poem` and composes its
    // first melody at once, which plays from its start; each later piece is
    // another melody for the poem. False, with nothing changed, when the song
    // record cannot hold the poem.
    bool SetPoem(const SongPoem& poem, const PanelChoices& choices);
    // 清除诗词: pieces are composed from patterns again. The piece that plays
    // plays on, without its words.
    void ClearPoem();
    bool HasPoem() const;

    // 暂停: the performer stops between notes until the next OnCompose.
    void OnPause();

    // 单曲循环 clicked, with the check box's new state.
    void OnLoopToggle(bool checked);

    // A new item picked in the tempo or rhythm combo; only some take effect at once.
    void OnTempoChanged(const Choice& choice);
    void OnRhythmChanged(const Choice& choice);

    SharedSong& song() { return song_; }
    Settings& settings() { return settings_; }
    MidiOutput& output() { return output_; }
    MidiVoice& standAloneVoice() { return standAlone_; }
    MidiVoice& voice(std::size_t index) { return voices_[index]; }
    Performer& performer() { return performer_; }

  private:
    void ApplyChoices(const PanelChoices& choices);

    SharedSong& song_;
    Settings& settings_;
    MidiOutput output_;
    MidiVoice standAlone_;
    std::array<MidiVoice, kPerformerVoices> voices_;
    Performer performer_;
    SeedSource& seeds_;
    bool loop_ = false;  // 单曲循环 as last clicked, told again to a restarted performer
};

}  // namespace sonvale
