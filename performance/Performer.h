#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/PieceTimeline.h"
#include "engine/Random.h"
#include "performance/BlockingQueue.h"
#include "performance/Realtime.h"
#include "performance/Timebase.h"

namespace sonvale {

class Clock;
class MidiVoice;
class PieceSource;

inline constexpr std::int64_t kPieceGapMs = 2000;  // silence between two pieces

// What the performer is told between notes.
enum class PerformerCommand { kPlay, kPause, kLoopOff, kLoopOn };

// Told on the performer thread each time a new piece is in place, and as
// each melody note starts, so that a window can follow the music. Must not
// block: it only hands the notice on.
class PieceReadyListener {
  public:
    virtual ~PieceReadyListener() = default;
    virtual void PieceReady(const Stamp& stamp) = 0;
    // The note in slot `slot` of line `line` of section `section` sounds now.
    virtual void NoteStarted(std::int32_t section, std::int32_t line, std::int32_t slot) {
        static_cast<void>(section), static_cast<void>(line), static_cast<void>(slot);
    }
};

// Told on the performer thread at the end of every piece, right after its
// chord was released and before the wait that follows. Must not block.
class PieceEndedListener {
  public:
    enum class Then { kGoOn, kStop };
    virtual ~PieceEndedListener() = default;
    virtual Then PieceEnded(std::int32_t pieceNumber) = 0;
};

// What a performer plays with. All must outlive it.
struct PerformerParts {
    PieceSource& source;
    Clock& clock;
    Timebase& timebase;  // stamps the piece-ready notices
    MidiVoice& melody;
    MidiVoice& chords;
    PieceReadyListener* pieceReady = nullptr;
    PieceEndedListener* pieceEnded = nullptr;
    RealtimePolicy realtime = {};
};

// Plays its source's piece in real time on a thread of its own: note after
// note on the melody voice, a triad on the chord voice wherever the piece
// marks one, and at the end of each piece, after a gap, the same piece again
// (looping) or the source's next one.
class Performer {
  public:
    explicit Performer(const PerformerParts& parts);
    // Stops the thread: every sounding note is switched off.
    ~Performer();
    Performer(const Performer&) = delete;
    Performer& operator=(const Performer&) = delete;

    // The first call starts the thread, playing from the piece's cursor; later
    // calls post kPlay.
    void Start();

    // Handled between notes. Lost while the thread has not been started.
    void Post(PerformerCommand command);

    // Requests the stop, which cuts any wait short, waits for the thread and
    // so for every note to be switched off. Nothing when it is not running.
    void Stop();

    bool Running() const;
    // Written by the performer thread only, in answer to commands.
    std::int32_t playing() const { return playing_.load(); }
    std::int32_t looping() const { return looping_.load(); }

  private:
    enum class Flow { kGoOn, kStop };

    void Run(const std::stop_token& stop);
    void WarmUp(const std::stop_token& stop);
    void Apply(PerformerCommand command);
    Flow PlayNote(const TimelineStep& step, const std::stop_token& stop);
    Flow EndPiece(const std::stop_token& stop);
    void ReleaseChord();
    void SwitchOffAll();

    const PerformerParts parts_;
    BlockingQueue<PerformerCommand> commands_;
    mutable std::mutex threadMutex_;  // guards thread_ against Start and Stop from two threads
    std::jthread thread_;
    std::atomic<std::int32_t> playing_{1};
    std::atomic<std::int32_t> looping_{0};

    // The performer thread's own.
    Random random_;  // the source draws from it too: the performer's draws follow its
    PiecePosition position_;
    std::int64_t unitRemainder_ = 0;          // microseconds of the piece not slept yet, below 1 ms
    std::optional<std::int32_t> melodyNote_;  // what sounds, to switch off with its own notes
    std::array<std::int32_t, 3> chordNotes_{};
    std::size_t chordNotesStruck_ = 0;
    bool chordSounding_ = false;
};

}  // namespace sonvale
