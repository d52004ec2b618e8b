#pragma once

#include <algorithm>
#include <cstdint>

namespace sonvale {

// Status bytes of the short messages we send; the channel is added to them.
inline constexpr std::uint32_t kNoteOff = 0x80;
inline constexpr std::uint32_t kNoteOn = 0x90;
inline constexpr std::uint32_t kProgramChange = 0xC0;
inline constexpr int kChannelCount = 16;
inline constexpr int kMaxVelocity = 127;

// A short message packed as a device takes it: status in bits 0-7, first data
// byte in bits 8-15, second in bits 16-23. Data are neither checked nor
// masked, so arithmetic wraps as on 32-bit integers.
constexpr std::uint32_t PackShortMessage(std::uint32_t status, int data1, int data2) {
    return status + static_cast<std::uint32_t>(data1) * 0x100u +
           static_cast<std::uint32_t>(data2) * 0x10000u;
}

// Velocities above 127 are sent as 127; `velocity` must be above 0.
constexpr std::uint32_t PackNoteOn(int channel, int note, int velocity) {
    return PackShortMessage(kNoteOn + static_cast<std::uint32_t>(channel), note,
                            std::min(velocity, kMaxVelocity));
}

constexpr std::uint32_t PackNoteOff(int channel, int note) {
    return PackShortMessage(kNoteOff + static_cast<std::uint32_t>(channel), note, 0);
}

constexpr std::uint32_t PackProgramChange(int channel, int program) {
    return PackShortMessage(kProgramChange + static_cast<std::uint32_t>(channel), program, 0);
}

}  // namespace sonvale
