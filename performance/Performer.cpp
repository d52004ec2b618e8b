#include "performance/Performer.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "performance/Messages.h"
#include "performance/Settings.h"
#include "performance/SharedSong.h"

namespace sonvale {
namespace {

constexpr std::int32_t kChordBaseNote = 48;    // the tonic in the octave below middle C
constexpr std::int32_t kMaxChordSpreadMs = 5;  // chord notes are spread by 0..4 ms

struct PerformerThread {
    std::mutex mutex;
    int performerRunning = 0;
    std::thread performerThread;
    PerformerState* state = nullptr;
    std::atomic<ThreadId> performerThreadId{kNoThread};
};

PerformerThread& ThePerformer() {
    static PerformerThread performer;
    return performer;
}

// Guards the receiver's lifetime: SetMainWindow waits for a call in progress.
std::mutex mainWindowMutex;
PieceReadyReceiver* mainWindow = nullptr;

void PostPieceReady() {
    const std::lock_guard lock(mainWindowMutex);
    if (mainWindow != nullptr) {
        mainWindow->PostPieceReady(StampMessage(UM_PIECE_READY, 0, 0));
    }
}

bool InSong(std::int32_t section, std::int32_t line, std::int32_t slot) {
    return section >= 0 && section < kMaxSections && line >= 0 && line < kMaxLines && slot >= 0 &&
           slot < kMaxNotes;
}

// Plays the song from the performer thread. Returns kQuit as soon as a sleep
// is cut short by UM_QUIT; Run then switches off whatever sounds.
class Performer {
  public:
    explicit Performer(PerformerState& state) : state_(state), song_(state.song) {}

    int Run();

  private:
    enum class Flow { kGoOn, kQuit };

    void Apply(const ThreadMessage& message);
    Flow Step();
    Flow PlayNote(std::int32_t section, std::int32_t line, std::int32_t slot);
    Flow Advance();
    Flow EndPiece();
    void ComposeNext();
    void ReleaseChord();
    void SwitchOffAll();

    MidiVoice& melody() { return state_.voices[kMelodyVoice]; }
    MidiVoice& chords() { return state_.voices[kChordVoice]; }

    PerformerState& state_;
    SharedSong& song_;
    // The composer draws from it too: the performer's draws follow the composer's.
    Random random_;
    // What sounds, so that it is switched off with the notes it was struck with.
    std::optional<std::int32_t> melodyNote_;
    std::array<std::int32_t, 3> chordNotes_{};
    std::size_t chordNotesStruck_ = 0;
};

int Performer::Run() {
    state_.clock.Restart();
    for (;;) {
        ThreadMessage message;
        if (PeekMessage(message, 0, 0, PeekMode::kRemove)) {
            if (message.message == UM_QUIT) {
                break;
            }
            Apply(message);
            continue;
        }
        if (state_.playing.load() == 0) {
            // Paused: sleep on the queue rather than poll it.
            WaitMessage();
            state_.clock.Restart();
            continue;
        }
        if (Step() == Flow::kQuit) {
            break;
        }
    }
    SwitchOffAll();
    return 0;
}

void Performer::Apply(const ThreadMessage& message) {
    if (message.message != UM_SEND) {
        return;
    }
    switch (message.wParam) {
        case CMD_PLAY:
            state_.playing.store(1);
            break;
        case CMD_PAUSE:
            state_.playing.store(0);
            break;
        case CMD_LOOP_OFF:
            state_.looping.store(0);
            break;
        case CMD_LOOP_ON:
            state_.looping.store(1);
            break;
        default:
            break;
    }
}

Performer::Flow Performer::Step() {
    const auto [section, line, slot] = song_.Read([](const Song& song) {
        return std::array{song.cursorSection, song.cursorLine, song.cursorNote};
    });
    if (slot < 0) {
        return Advance();
    }
    if (PlayNote(section, line, slot) == Flow::kQuit) {
        return Flow::kQuit;
    }
    song_.Write([](Song& song) { song.cursorNote -= 1; });
    return Flow::kGoOn;
}

Performer::Flow Performer::PlayNote(std::int32_t s, std::int32_t l, std::int32_t n) {
    if (!InSong(s, l, n)) {
        return Flow::kGoOn;
    }
    const auto [count, chord] = song_.Read([&](const Song& song) {
        return std::array{song.noteCount[s][l], song.chord[s][l][n]};
    });
    if (count < 0) {
        return Flow::kGoOn;
    }
    if (chord > 0) {
        ReleaseChord();
        const std::int32_t mark = chord;
        const std::int32_t velocity = song_.Write([&](Song& song) {
            song.currentChord = mark;
            return song.velocity[s][l][n];
        });
        const auto& triad = chordTriads[mark <= 7 ? mark - 1 : 0];
        // 0.8 times the melody's velocity, truncated toward zero.
        const auto chordVelocity = static_cast<int>(std::int64_t{4} * velocity / 5);
        for (const std::int32_t semitones : triad) {
            const std::int32_t note = song_.Read([](const Song& song) { return song.keyOffset; }) +
                                      kChordBaseNote + semitones;
            chords().SendNote(note, chordVelocity);
            chordNotes_[chordNotesStruck_++] = note;
            if (!state_.clock.Sleep(random_.Next() % kMaxChordSpreadMs)) {
                return Flow::kQuit;
            }
        }
    }
    const auto [note, velocity] = song_.Read([&](const Song& song) {
        return std::array{DegreeToMidiNote(song, song.pitch[s][l][n]), song.velocity[s][l][n]};
    });
    melody().SendNote(note, velocity);
    if (velocity > 0) {
        melodyNote_ = note;
    }
    const auto [tempo, duration] = song_.Read([&](const Song& song) {
        return std::array{song.tempo, song.duration[s][l][n]};
    });
    const std::int64_t unitMs = 6000 / std::max(tempo, 1) / 2;
    if (!state_.clock.Sleep(unitMs * std::max(duration, 0))) {
        return Flow::kQuit;
    }
    melody().SendNote(note, 0);
    melodyNote_.reset();
    return Flow::kGoOn;
}

Performer::Flow Performer::Advance() {
    const bool pieceDone = song_.Write([](Song& song) {
        song.cursorLine += 1;
        const std::int32_t section = song.cursorSection;
        if (section >= 0 && section < kMaxSections && song.cursorLine < song.lineCount[section] &&
            song.cursorLine < kMaxLines) {
            song.cursorNote = song.noteCount[section][song.cursorLine] - 1;
            return false;
        }
        song.cursorSection += 1;
        song.cursorLine = 0;
        if (song.cursorSection >= 0 && song.cursorSection < song.sectionCount &&
            song.cursorSection < kMaxSections) {
            song.cursorNote = song.noteCount[song.cursorSection][0] - 1;
            return false;
        }
        return true;
    });
    return pieceDone ? EndPiece() : Flow::kGoOn;
}

Performer::Flow Performer::EndPiece() {
    ReleaseChord();
    const std::int32_t pieceNumber = song_.Write([](Song& song) {
        song.cursorSection = 0;
        song.cursorLine = 0;
        song.cursorNote = song.noteCount[0][0] - 1;
        return song.pieceNumber;
    });
    if (state_.listener != nullptr) {
        state_.listener->PieceEnded(pieceNumber);
    }
    if (!state_.clock.Sleep(kPieceGapMs)) {
        return Flow::kQuit;
    }
    if (state_.looping.load() == 1) {
        return Flow::kGoOn;
    }
    ComposeNext();
    PostPieceReady();
    return Flow::kGoOn;
}

void Performer::ComposeNext() {
    Settings& settings = state_.settings;
    song_.Write([&](Song& song) {
        if (settings.randomKey.load()) {
            song.keyOffset = random_.Next() % 12;
        }
        song.mode = 1;
        if (settings.randomTempo.load()) {
            song.tempo = (random_.Next() % 3 + 6) * 10;
        }
        if (settings.randomRhythm.load()) {
            song.noteUnit = 1 << (random_.Next() % 2 + 2);
        }
        std::int32_t formRequest = 0;
        if (settings.randomForm.load()) {
            formRequest = random_.Next() % 3 == 0 ? 7 : random_.Next() % 7 + 1;
        }
        Composer(song, random_).GeneratePiece(formRequest, state_.seeds);
    });
}

// Releases the sounding chord, if any, with the notes it was struck with.
void Performer::ReleaseChord() {
    const bool marked = song_.Write([](Song& song) {
        const bool sounding = song.currentChord > 0;
        song.currentChord = 0;
        return sounding;
    });
    if (!marked && chordNotesStruck_ == 0) {
        return;
    }
    for (std::size_t i = 0; i < chordNotesStruck_; ++i) {
        chords().SendNote(chordNotes_[i], 0);
    }
    chordNotesStruck_ = 0;
}

void Performer::SwitchOffAll() {
    if (melodyNote_) {
        melody().SendNote(*melodyNote_, 0);
        melodyNote_.reset();
    }
    ReleaseChord();
}

}  // namespace

PerformerState::PerformerState(const PerformerContext& context)
    : song(context.song != nullptr ? *context.song : ProcessSong()),
      settings(context.settings != nullptr ? *context.settings : ProcessSettings()),
      clock(context.clock != nullptr ? *context.clock : realClock),
      seeds(context.seeds != nullptr ? *context.seeds : ownSeeds),
      listener(context.listener) {
    settings.randomRhythm.store(1);
    settings.randomTempo.store(1);
    // Set without a program change: the first compose sends the melody's.
    voices[kMelodyVoice].program.store(107);
    voices[kChordVoice].program.store(0);
}

PerformerState::~PerformerState() {
    StopPerformer(this);
}

bool StartPerformer(PerformerState* state) {
    PerformerThread& performer = ThePerformer();
    const std::lock_guard lock(performer.mutex);
    if (performer.performerRunning) {
        PostThreadMessage(performer.performerThreadId.load(), UM_SEND, CMD_PLAY, 0);
        return true;
    }
    std::thread thread;
    ThreadId id = kNoThread;
    if (!StartMessageThread(thread, id,
                            [state](Event& started) { PerformerThreadProc(state, started); })) {
        return false;
    }
    performer.performerThread = std::move(thread);
    performer.state = state;
    performer.performerThreadId.store(id);
    performer.performerRunning = 1;
    return true;
}

void StopPerformer(PerformerState* state) {
    PerformerThread& performer = ThePerformer();
    std::thread thread;
    ThreadId id = kNoThread;
    {
        const std::lock_guard lock(performer.mutex);
        if (!performer.performerRunning || performer.state != state) {
            return;
        }
        performer.performerRunning = 0;
        performer.state = nullptr;
        thread = std::move(performer.performerThread);
        id = performer.performerThreadId.exchange(kNoThread);
    }
    PostThreadMessage(id, UM_QUIT, 0, 0);
    thread.join();
}

bool PostPerformerMessage(std::uint32_t message, std::uintptr_t wParam) {
    return PostThreadMessage(ThePerformer().performerThreadId.load(), message, wParam, 0);
}

int PerformerThreadProc(PerformerState* state, Event& started) {
    ThreadMessage message;
    PeekMessage(message, UM_FIRST_USER, UM_FIRST_USER, PeekMode::kKeep);
    started.Set();
    Performer performer(*state);
    return performer.Run();
}

void SetMainWindow(PieceReadyReceiver* window) {
    const std::lock_guard lock(mainWindowMutex);
    mainWindow = window;
}

PerformerStatus PerformerSnapshot() {
    PerformerThread& performer = ThePerformer();
    const std::lock_guard lock(performer.mutex);
    return PerformerStatus{performer.performerRunning, performer.performerThreadId.load()};
}

}  // namespace sonvale
