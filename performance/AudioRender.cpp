/*
 * Turns a piece into 16-bit stereo samples by driving a software synthesizer block by block. The
 * main RenderPieceAudio picks a soundfont, merges melody and chord events by tick, renders up to
 * each event's frame before sending it, and at last renders the decay. Samples go to the caller's
 * sink as they are made, with progress reported between blocks; either callback can stop the run
 * by returning false. The second RenderPieceAudio uses the first with a sink that gathers
 * everything in memory.
 */
#include "performance/AudioRender.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/PieceTimeline.h"
#include "engine/TimedEvents.h"
#include "i18n/Format.h"
#include "i18n/SystemError.h"
#include "performance/FluidSynthDevice.h"
#include "performance/MidiMessages.h"

namespace sonvale {
namespace {

constexpr std::int64_t kBlockFrames = 4096;
constexpr std::int64_t kMaxTailFrames = 5 * kAudioSampleRate;
// Only a damaged song file asks for more; a WAV file could not hold much more either.
constexpr std::int64_t kMaxPieceFrames = 3600LL * kAudioSampleRate;
// The tail ends once a block stays below about -80 dB.
constexpr float kSilence = 1.0e-4f;

// One unit lasts UnitSecondsAtTempoOne / tempo s (3000 / tempo ms for a
// classic piece), so a tick starts at tick * that * 44100 frames, rounded.
std::int64_t FrameOf(std::int64_t tick, const Song& song) {
    // At tempo 120, tick 1 of a classic piece starts at 1 * 3 * 44100 / 120 = 1102.5, rounded to
    // frame 1103. Each tick is converted from the start of the piece, so rounding errors do not
    // add up; a tempo below 1 counts as 1.
    const std::int64_t numerator = tick * UnitSecondsAtTempoOne(song) * kAudioSampleRate;
    const std::int64_t t = std::max(song.tempo, 1);
    return (numerator + t / 2) / t;
}

std::int16_t ToSample(float value) {
    // Clamping first keeps loud passages from wrapping round: 1.5 gives 32767 and -1.5 gives
    // -32767.
    const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lrint(scaled));
}

bool CheckNamedSoundfont(const std::string& path, bool fromEnvironment, std::string& error) {
    if (::access(path.c_str(), R_OK) != 0) {
        const std::string why = i18n::SystemError(errno);
        error = fromEnvironment
                    ? i18n::Tr("cannot read the soundfont {} (named by SONVALE_SOUNDFONT): {}",
                               path, why)
                    : i18n::Tr("cannot read the soundfont {}: {}", path, why);
        return false;
    }
    if (!IsSoundfont(path)) {
        error = fromEnvironment
                    ? i18n::Tr("{} (named by SONVALE_SOUNDFONT) is not a readable soundfont (.sf2)",
                               path)
                    : i18n::Tr("{} is not a readable soundfont (.sf2)", path);
        return false;
    }
    return true;
}

}  // namespace

bool RenderPieceAudio(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
                      const SampleSink& sink, RenderExtent& extent, std::string& error,
                      const RenderProgress& progress, std::int64_t frames) {
    // A soundfont the user named is never swapped silently for another.
    const char* env = std::getenv("SONVALE_SOUNDFONT");
    // The argument wins over the environment variable; an empty variable counts as unset.
    const std::string named = !soundfont.empty() ? soundfont : (env != nullptr ? env : "");
    if (!named.empty() && !CheckNamedSoundfont(named, soundfont.empty(), error)) {
        return false;
    }
    const auto path = FindSoundfont(soundfont);
    if (!path) {
        error = i18n::Tr(
            "no General MIDI soundfont found; install timgm6mb-soundfont or pass --soundfont");
        return false;
    }
    auto synth = FluidSynthDevice::Open(*path, FluidSynthDevice::Output::kMemory, error);
    if (!synth) {
        return false;
    }

    const PieceEvents piece = CollectPieceEvents(song, melodyProgram);
    // Checked before any rendering, so the sink has received nothing when this fails.
    if (FrameOf(piece.length, song) > kMaxPieceFrames) {
        error = i18n::Tr("the piece lasts more than an hour; its durations look damaged");
        return false;
    }
    std::vector<TimedEvent> events = piece.melody;
    // The stable sort below keeps melody events ahead of chord events on the same tick, and each
    // group's equal ticks in the order they were collected.
    events.insert(events.end(), piece.chords.begin(), piece.chords.end());
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });

    extent = RenderExtent{};
    extent.pieceFrames = FrameOf(piece.length, song);
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    std::vector<std::int16_t> block(2 * kBlockFrames);
    std::int64_t done = 0;
    // Renders up to `until`; in the tail, stops at the first silent block.
    const auto renderTo = [&](std::int64_t until, bool tail) {
        while (done < until) {
            // Going from 0 to 10000 takes blocks of 4096, 4096 and 1808 frames; an `until` already
            // reached renders nothing, so events on one tick are sent together.
            const auto n = static_cast<std::size_t>(std::min(kBlockFrames, until - done));
            synth->Render(std::span(left.data(), n), std::span(right.data(), n));
            float peak = 0.0f;
            for (std::size_t i = 0; i < n; ++i) {
                block[2 * i] = ToSample(left[i]);
                block[2 * i + 1] = ToSample(right[i]);
                peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
            }
            // The span points into `block`, which the next round overwrites, so a sink must copy
            // what it keeps.
            if (!sink(std::span(block).first(2 * n), error)) {
                return false;
            }
            done += static_cast<std::int64_t>(n);
            extent.frames = done;
            if (tail && peak < kSilence) {
                return true;
            }
            // Without a fixed length the tail is guessed at one second; a longer one holds
            // progress at 1.0.
            const double expected =
                static_cast<double>(frames > 0 ? frames : extent.pieceFrames + kAudioSampleRate);
            if (progress && !progress(std::min(1.0, static_cast<double>(done) / expected))) {
                error = i18n::Tr("cancelled");
                return false;
            }
        }
        return true;
    };

    for (const TimedEvent& event : events) {
        if (!renderTo(FrameOf(event.tick, song), false)) {
            return false;
        }
        synth->Send(MidiEvent{PackShortMessage(event.status, event.data1, event.data2), 0, 0});
    }
    // With `frames` given, rendering goes on up to that count even through silence; a value below
    // the piece's length does not cut the piece.
    if (!renderTo(extent.pieceFrames, false) ||
        !(frames > 0 ? renderTo(frames, false)
                     : renderTo(extent.pieceFrames + kMaxTailFrames, true))) {
        return false;
    }
    if (progress) {
        progress(1.0);
    }
    return true;
}

bool RenderPieceAudio(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
                      RenderedAudio& audio, std::string& error, const RenderProgress& progress) {
    // Cleared at the start only: after a failure `audio` keeps the samples gathered up to then.
    audio.samples.clear();
    RenderExtent extent;
    const bool done = RenderPieceAudio(
        song, melodyProgram, soundfont,
        [&audio](std::span<const std::int16_t> samples, std::string&) {
            audio.samples.insert(audio.samples.end(), samples.begin(), samples.end());
            return true;
        },
        extent, error, progress);
    audio.pieceFrames = extent.pieceFrames;
    return done;
}

}  // namespace sonvale
