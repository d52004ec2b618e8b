#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/WavFile.h"
#include "engine/Song.h"
#include "performance/AudioRender.h"

namespace sonvale {

// The piece rendered offline through the synthesizer that plays it (see
// RenderPieceAudio) as a 44.1 kHz 16-bit stereo WAV file, written to `out`
// as it is rendered, so that memory stays the same however long the piece: in
// one pass when `out` can go back to fill in the header's sizes, else in two,
// the first finding the length. False with `error` when it cannot be rendered
// or written, or `progress` cancels.
bool RenderWav(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
               WavSink& out, std::string& error, const RenderProgress& progress = {});

// The same, as the bytes of the file.
bool RenderWav(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
               std::vector<std::uint8_t>& wav, std::string& error,
               const RenderProgress& progress = {});

}  // namespace sonvale
