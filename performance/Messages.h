#pragma once

#include <cstdint>

namespace sonvale {

// Thread message numbers, above the platform's 1024 user base so they never
// clash with its own messages.
inline constexpr std::uint32_t UM_FIRST_USER = 1024;
inline constexpr std::uint32_t UM_SEND = 1124;  // to the MIDI service: a packed message; to the
                                                // performer: a CMD_* command
inline constexpr std::uint32_t UM_QUIT = 1125;  // ends the receiving thread
inline constexpr std::uint32_t UM_PIECE_READY = 1126;  // a new piece is in the song

// Performer commands, carried in wParam of UM_SEND.
inline constexpr std::uintptr_t CMD_PLAY = 1;
inline constexpr std::uintptr_t CMD_PAUSE = 2;
inline constexpr std::uintptr_t CMD_LOOP_OFF = 3;
inline constexpr std::uintptr_t CMD_LOOP_ON = 4;

}  // namespace sonvale
