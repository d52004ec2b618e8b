#include "performance/Performer.h"

#include <array>
#include <cstddef>

#include "performance/Clock.h"
#include "performance/MidiOutput.h"
#include "performance/MidiVoice.h"
#include "performance/PieceSource.h"

namespace sonvale {
namespace {

constexpr std::int32_t kMaxChordSpreadMs = 5;  // chord notes are spread by 0..4 ms

// Touches the stack that playing and composing may reach, so that no page
// fault delays a note.
[[gnu::noinline]] void TouchStack() {
    constexpr std::size_t kBytes = 64 * 1024;
    constexpr std::size_t kPage = 4096;
    std::array<unsigned char, kBytes> stack;
    volatile unsigned char* const bytes = stack.data();
    for (std::size_t at = 0; at < kBytes; at += kPage) {
        bytes[at] = 0;
    }
}

}  // namespace

Performer::Performer(const PerformerParts& parts) : parts_(parts) {}

Performer::~Performer() {
    Stop();
}

void Performer::Start() {
    const std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        commands_.Post(PerformerCommand::kPlay);
        return;
    }
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void Performer::Post(PerformerCommand command) {
    const std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        commands_.Post(command);
    }
}

void Performer::Stop() {
    std::jthread thread;
    {
        const std::lock_guard lock(threadMutex_);
        thread = std::move(thread_);
    }
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
    // Commands left for the ended thread are not carried over to a new one.
    while (commands_.TryPop()) {
    }
}

bool Performer::Running() const {
    const std::lock_guard lock(threadMutex_);
    return thread_.joinable();
}

void Performer::Run(const std::stop_token& stop) {
    // Each run starts as a fresh thread would: the generator in state 1, the
    // position at the piece's cursor.
    random_ = Random();
    position_ = parts_.source.Cursor();
    unitRemainder_ = 0;
    playing_.store(1);
    looping_.store(0);
    WarmUp(stop);
    // The schedule starts once everything the first note needs is ready, so
    // that the first note is as punctual as the rest.
    parts_.clock.Restart();
    while (!stop.stop_requested()) {
        // Every queued command is handled before anything is played.
        if (const auto command = commands_.TryPop()) {
            Apply(*command);
            continue;
        }
        if (playing_.load() == 0) {
            // Paused: wait for the next command rather than poll.
            const auto command = commands_.Pop(stop);
            if (!command) {
                break;
            }
            Apply(*command);
            parts_.clock.Restart();
            continue;
        }
        const PiecePosition at = position_;
        const TimelineStep step = parts_.source.Step(position_);
        Flow flow = Flow::kGoOn;
        if (step.kind == TimelineStep::Kind::kNote) {
            if (parts_.pieceReady != nullptr) {
                parts_.pieceReady->NoteStarted(at.section, at.line, at.note);
            }
            flow = PlayNote(step, stop);
        } else if (step.kind == TimelineStep::Kind::kPieceEnd) {
            flow = EndPiece(stop);
        }
        if (flow == Flow::kStop) {
            break;
        }
    }
    SwitchOffAll();
}

void Performer::WarmUp(const std::stop_token& stop) {
    if (parts_.realtime.request && parts_.clock.FollowsWallTime()) {
        const RealtimeResult granted = RequestRealtime(parts_.realtime.priority);
        if (parts_.realtime.report) {
            parts_.realtime.report(granted);
        }
    }
    TouchStack();
    // A device still opening would hold the first notes back and then rush them out.
    for (const MidiVoice* voice : {&parts_.melody, &parts_.chords}) {
        if (!voice->output().WaitUntilServing(stop)) {
            return;
        }
    }
}

void Performer::Apply(PerformerCommand command) {
    switch (command) {
        case PerformerCommand::kPlay:
            playing_.store(1);
            break;
        case PerformerCommand::kPause:
            playing_.store(0);
            break;
        case PerformerCommand::kLoopOff:
            looping_.store(0);
            break;
        case PerformerCommand::kLoopOn:
            looping_.store(1);
            break;
        default:
            break;  // not a command
    }
}

Performer::Flow Performer::PlayNote(const TimelineStep& step, const std::stop_token& stop) {
    if (step.chord) {
        ReleaseChord();
        chordSounding_ = true;
        for (const std::int32_t note : step.chord->notes) {
            parts_.chords.SendNote(note, step.chord->velocity);
            chordNotes_[chordNotesStruck_++] = note;
            if (!parts_.clock.Sleep(random_.Next() % kMaxChordSpreadMs, stop)) {
                return Flow::kStop;
            }
        }
    }
    if (!step.rest) {
        parts_.melody.SendNote(step.note, step.velocity);
        if (step.velocity > 0) {
            melodyNote_ = step.note;
        }
    }
    // A singing unit is no whole number of milliseconds: the remainder is
    // carried to the next note, so the piece keeps its tempo.
    const std::int64_t micros = unitRemainder_ + step.unitMicroseconds * step.units;
    unitRemainder_ = micros % 1000;
    if (!parts_.clock.Sleep(micros / 1000, stop)) {
        return Flow::kStop;
    }
    if (!step.rest) {
        parts_.melody.SendNote(step.note, 0);
        melodyNote_.reset();
    }
    return Flow::kGoOn;
}

Performer::Flow Performer::EndPiece(const std::stop_token& stop) {
    ReleaseChord();
    unitRemainder_ = 0;
    if (parts_.pieceEnded != nullptr &&
        parts_.pieceEnded->PieceEnded(parts_.source.PieceNumber()) ==
            PieceEndedListener::Then::kStop) {
        return Flow::kStop;
    }
    if (!parts_.clock.Sleep(kPieceGapMs, stop)) {
        return Flow::kStop;
    }
    if (looping_.load() == 1) {
        return Flow::kGoOn;
    }
    position_ = parts_.source.NextPiece(random_);
    if (parts_.pieceReady != nullptr) {
        parts_.pieceReady->PieceReady(parts_.timebase.Next());
    }
    return Flow::kGoOn;
}

// Releases the sounding chord, if any, with the notes it was struck with.
void Performer::ReleaseChord() {
    if (chordSounding_) {
        for (std::size_t i = 0; i < chordNotesStruck_; ++i) {
            parts_.chords.SendNote(chordNotes_[i], 0);
        }
    }
    chordSounding_ = false;
    chordNotesStruck_ = 0;
}

void Performer::SwitchOffAll() {
    if (melodyNote_) {
        parts_.melody.SendNote(*melodyNote_, 0);
        melodyNote_.reset();
    }
    ReleaseChord();
}

}  // namespace sonvale
