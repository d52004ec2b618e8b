#pragma once

#include <atomic>
#include <cstdint>

#include "engine/SeedSource.h"
#include "performance/Clock.h"
#include "performance/MessageQueue.h"
#include "performance/MidiVoice.h"

namespace sonvale {

class SeedSource;
class SharedSong;
struct Settings;

inline constexpr int kPerformerVoices = 16;
inline constexpr int kMelodyVoice = 0;
inline constexpr int kChordVoice = 1;
inline constexpr std::int64_t kPieceGapMs = 2000;  // silence between two pieces

// Semitones above the tonic of chords 1..7: the major scale's triads, root position.
inline constexpr std::int32_t chordTriads[7][3] = {
    {0, 4, 7}, {2, 5, 9}, {4, 7, 11}, {5, 9, 12}, {7, 11, 14}, {9, 12, 16}, {11, 14, 17},
};

// The window that is told of each new piece. Called on the performer thread:
// it must only post the message on, never wait.
class PieceReadyReceiver {
  public:
    virtual ~PieceReadyReceiver() = default;
    virtual void PostPieceReady(const ThreadMessage& message) = 0;
};

// Told on the performer thread at the end of every piece, right after its
// chord was released and before the wait that follows. Must not block.
class PerformerListener {
  public:
    virtual ~PerformerListener() = default;
    virtual void PieceEnded(std::int32_t pieceNumber) = 0;
};

// What a performer plays with; a null member means the process's own (the
// state's real clock for `clock`). All must outlive the performer thread.
struct PerformerContext {
    SharedSong* song = nullptr;
    Settings* settings = nullptr;
    Clock* clock = nullptr;
    SeedSource* seeds = nullptr;
    PerformerListener* listener = nullptr;
};

// The block that the document owns and the performer thread plays from.
// Destroying it stops a performer that runs on it.
struct PerformerState {
    explicit PerformerState(const PerformerContext& context = {});
    ~PerformerState();
    PerformerState(const PerformerState&) = delete;
    PerformerState& operator=(const PerformerState&) = delete;

    RealClock realClock;
    SeedSource ownSeeds;
    MidiVoice voices[kPerformerVoices];  // [0] melody, [1] chords, the rest hold channels
    // Written by the performer thread only, in answer to commands.
    std::atomic<std::int32_t> playing{1};
    std::atomic<std::int32_t> looping{0};

    SharedSong& song;
    Settings& settings;
    Clock& clock;
    SeedSource& seeds;
    PerformerListener* const listener;
};

// Starts the performer thread on `state`; when one runs already, posts
// CMD_PLAY to it instead. False when the thread cannot be started.
bool StartPerformer(PerformerState* state);

// The orderly stop: posts UM_QUIT to the performer running on `state`, which
// wakes from any wait and switches off what sounds, and waits for it to end.
// Nothing when no performer runs on `state`.
void StopPerformer(PerformerState* state);

// Posts to the running performer; lost when none runs.
bool PostPerformerMessage(std::uint32_t message, std::uintptr_t wParam);

// The performer thread's procedure.
int PerformerThreadProc(PerformerState* state, Event& started);

// Where UM_PIECE_READY goes; nullptr drops it. When this returns, the
// previous receiver is no longer being called.
void SetMainWindow(PieceReadyReceiver* window);

struct PerformerStatus {
    int performerRunning = 0;
    ThreadId performerThreadId = kNoThread;
};
PerformerStatus PerformerSnapshot();

}  // namespace sonvale
