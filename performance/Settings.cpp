/*
 * Hands out one process-wide Settings, built on the first call.
 */
#include "performance/Settings.h"

namespace sonvale {

Settings& ProcessSettings() {
    static Settings settings;
    return settings;
}

}  // namespace sonvale
