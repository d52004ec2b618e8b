#pragma once

namespace sonvale {

// Quiets FluidSynth's and ALSA's own messages on stderr: a failing device is
// reported in one line of ours instead.
void SilenceLibraryLogs();

}  // namespace sonvale
