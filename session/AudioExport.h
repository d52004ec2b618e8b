#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "performance/AudioRender.h"

namespace sonvale {

// The piece rendered offline through the synthesizer that plays it (see
// RenderPieceAudio), as the bytes of a 44.1 kHz 16-bit stereo WAV file.
// False with `error` when it cannot be rendered or `progress` cancels.
bool RenderWav(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
               std::vector<std::uint8_t>& wav, std::string& error,
               const RenderProgress& progress = {});

}  // namespace sonvale
