#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/PanelItems.h"
#include "engine/SeedSource.h"
#include "performance/Clock.h"
#include "performance/MidiDevice.h"
#include "performance/MidiOutput.h"
#include "performance/MidiVoice.h"
#include "performance/Performer.h"
#include "performance/Realtime.h"
#include "performance/Timebase.h"
#include "session/Jukebox.h"

namespace sonvale {

class SharedSong;
struct PieceCopy;
struct SongPoem;
struct Settings;

inline constexpr std::size_t kPerformerVoices = 16;
inline constexpr std::size_t kMelodyVoice = 0;
inline constexpr std::size_t kChordVoice = 1;

// What a session plays with besides the document's song and settings. The
// listeners and a given clock must outlive it.
struct SessionSetup {
    MidiDeviceFactory device;                        // see ChooseDevice
    Clock* clock = nullptr;                          // null: real time
    CalendarClock calendar = SystemCalendarSeconds;  // seeds each new piece
    PieceReadyListener* pieceReady = nullptr;
    PieceEndedListener* pieceEnded = nullptr;
    RealtimePolicy realtime = {};
};

// The jukebox over the document's song, and the control panel's commands,
// without any window: the MIDI output, a stand-alone voice that only holds
// channel 0, the performer's sixteen voices (the melody on channel 1, the
// chords on 2) and the performer, which plays the song and, at the end of
// each piece, the next one (see Jukebox). Destroying it stops the performer,
// with every note switched off, then closes the output.
//
// All members are called on one thread, the user interface's.
class Session {
  public:
    Session(SharedSong& song, Settings& settings, const SessionSetup& setup);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // 作曲/继续: applies the seven combos' meaning in the panel's fixed order
    // and starts the performer or tells it to play on. The style (曲风) is
    // that of the next piece composed from patterns.
    void OnCompose(const PanelChoices& choices);

    // 谱曲: applies the combos as OnCompose does, sets `poem` and composes its
    // first melody at once in `style` (at ♩ = 63 for 歌唱 while the tempo is
    // random), which plays from its start; each later piece is another melody
    // for the poem in the same style. False, with nothing changed, when the
    // song record cannot hold the poem.
    bool SetPoem(const SongPoem& poem, const PanelChoices& choices,
                 SongStyle style = SongStyle::kSinging);
    // 清除诗词: pieces are composed from patterns again. The piece that plays
    // plays on, without its words.
    void ClearPoem();
    bool HasPoem() const;

    // 上一首, and a piece played from the history: `piece` replaces the song
    // and its poem and plays from its start, as 谱曲's first melody does; the
    // piece number goes on counting. While it has a poem, later pieces are
    // the poem's melodies. The melody's program is sent, as 作曲/继续 sends it.
    void PlayPiece(const PieceCopy& piece);

    // 暂停: the performer stops between notes until the next OnCompose.
    void OnPause();

    // 单曲循环 clicked, with the check box's new state.
    void OnLoopToggle(bool checked);

    // A new item picked in the tempo or rhythm combo; only some take effect at once.
    void OnTempoChanged(const Choice& choice);
    void OnRhythmChanged(const Choice& choice);

    // The melody voice's program, as an export takes it.
    std::uint8_t MelodyProgram() const;

    SharedSong& song() { return song_; }
    Settings& settings() { return settings_; }
    Timebase& timebase() { return timebase_; }
    MidiOutput& output() { return output_; }
    MidiVoice& standAloneVoice() { return standAlone_; }
    MidiVoice& voice(std::size_t index) { return voices_[index]; }
    Performer& performer() { return performer_; }

  private:
    void ApplyChoices(const PanelChoices& choices);
    // The rhythm combo's unit: the song's now, unless it is singing, and a classic piece's later.
    void SetNoteUnit(std::int32_t noteUnit);

    SharedSong& song_;
    Settings& settings_;
    const std::unique_ptr<Clock> ownClock_;
    Clock& clock_;
    Timebase timebase_;
    SeedSource seeds_;
    Jukebox jukebox_;
    MidiOutput output_;
    MidiVoice standAlone_;
    std::array<MidiVoice, kPerformerVoices> voices_;
    Performer performer_;
    bool loop_ = false;  // 单曲循环 as last clicked, told again to a restarted performer
};

}  // namespace sonvale
