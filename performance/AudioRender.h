#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/Song.h"

namespace sonvale {

inline constexpr int kAudioSampleRate = 44100;

// 16-bit stereo samples at kAudioSampleRate, interleaved left/right.
struct RenderedAudio {
    std::vector<std::int16_t> samples;
    std::int64_t pieceFrames = 0;  // where the last note ends; the rest is the release tail

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

// Told the fraction rendered so far (0..1); returning false cancels.
using RenderProgress = std::function<bool(double fraction)>;

// Takes each block of samples (16-bit stereo, interleaved) as it is
// rendered; false, with `error` set, stops the render.
using SampleSink = std::function<bool(std::span<const std::int16_t> samples, std::string& error)>;

// How much a render made: where the last note ends, and where the sound ends.
struct RenderExtent {
    std::int64_t pieceFrames = 0;
    std::int64_t frames = 0;
};

// Renders the piece once through into `sink`, a block at a time, so that
// memory stays the same however long the piece: as fast as the synthesizer
// allows, with the melody's program `melodyProgram` and the release tail of
// the last notes, which ends at the first silent block, or after exactly
// `frames` frames when that is above 0 (the length a first render found).
// `soundfont` empty means the one the player would find. A piece of more than
// an hour is refused: only damaged durations ask for it.
bool RenderPieceAudio(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
                      const SampleSink& sink, RenderExtent& extent, std::string& error,
                      const RenderProgress& progress = {}, std::int64_t frames = 0);

// The same, into memory.
bool RenderPieceAudio(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
                      RenderedAudio& audio, std::string& error,
                      const RenderProgress& progress = {});

}  // namespace sonvale
