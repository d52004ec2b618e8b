#pragma once

#include <cstdint>
#include <functional>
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

// Renders the piece once through, as fast as the synthesizer allows, with the
// melody's program `melodyProgram` and the release tail of the last notes.
// `soundfont` empty means the one the player would find.
bool RenderPieceAudio(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
                      RenderedAudio& audio, std::string& error,
                      const RenderProgress& progress = {});

}  // namespace sonvale
