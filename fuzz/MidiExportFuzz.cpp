/*
 * Decodes the input as a song, exports it and aborts if the result lacks a MIDI header or is too
 * large.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "document/MidiFile.h"
#include "fuzz/FuzzSong.h"

// Any song the reader accepts exports as a bounded Standard MIDI File.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sonvale::Song song;
    if (!sonvale::fuzz::DecodeInput(data, size, song)) {
        return 0;
    }
    const auto program = static_cast<std::uint8_t>(size > 0 ? data[size - 1] & 0x7F : 0);
    const auto file = sonvale::EncodeMidiFile(song, program);
    // The size test comes first so that memcmp has four bytes to read; 14 is a full header chunk.
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0 ||
        file.size() > sonvale::fuzz::kMaxOutputBytes) {
        std::abort();
    }
    return 0;
}
