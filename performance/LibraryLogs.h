#pragma once

namespace sonvale {

// Quiets ALSA's and GLib's own messages on stderr (FluidSynth's are quieted
// when it loads): a failing device is reported in one line of ours instead.
void SilenceLibraryLogs();

}  // namespace sonvale
