#include "performance/LibraryLogs.h"

#include <alsa/asoundlib.h>
#include <glib.h>

#include <mutex>

namespace sonvale {
namespace {
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietGLib(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
}  // namespace

void SilenceLibraryLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(&QuietAlsa);
        // FluidSynth's soundfont loader reports a damaged file through GLib
        // ("** CRITICAL **"), besides the failure we report ourselves.
        g_log_set_default_handler(&QuietGLib, nullptr);
    });
}

}  // namespace sonvale
