/*
 * Hands out one process-wide SharedSong, built on the first caller's thread.
 */
#include "performance/SharedSong.h"

namespace sonvale {

SharedSong& ProcessSong() {
    static SharedSong song;
    return song;
}

}  // namespace sonvale
