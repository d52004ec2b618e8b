#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"

// A piece set to a poem is saved as the plain song record followed by a poem
// block, so a file without a poem is the plain format unchanged:
//
//   12 bytes  marker "SVPOEM" 00 00 FF FF FF FF
//   uint32    version, 1
//   uint32    length of the rest of the block, at most kMaxPoemPayload
//   uint16 + bytes   title, UTF-8;  uint16 + bytes   author, UTF-8 (at most
//             kMaxPoemText bytes each, no control character nor noncharacter)
//   uint8     form 1..7
//   uint8     sections, then per section uint8 lines, per line uint8
//             characters, per character uint8 tone (1 平, 2 仄), uint8 marks
//             (1 two classes, 2 a guess, 4 flagged, 8 a rhyme), uint8 source
//             letter, uint8 length 1..4 and one Han character in UTF-8
//
// All little-endian. The marker's bytes 8..11 stand where a plain piece keeps
// its tempo, and read as -1 there: no valid piece starts with it, so a reader
// of a stream of pieces can tell a poem block from the piece that follows.
namespace sonvale {

inline constexpr std::size_t kPoemBlockHeader = 20;
inline constexpr std::size_t kMaxPoemText = 1024;  // title, author
inline constexpr std::size_t kMaxPoemPayload =
    2 * (2 + kMaxPoemText) + 2 + kMaxSections * (1 + kMaxLines * (1 + kMaxNotes * 8));

// Why DecodePoemBlock would refuse the block of `poem`; empty when it would not.
std::string PoemBlockProblem(const SongPoem& poem);

// The block of `poem`; false, with nothing appended, when PoemBlockProblem
// finds a fault.
bool EncodePoemBlock(const SongPoem& poem, std::vector<std::uint8_t>& out, std::string& error);

// True when `bytes` starts with the block's marker (and so is no piece).
bool StartsPoemBlock(std::span<const std::uint8_t> bytes);

// The payload length from a whole header, or kMaxPoemPayload + 1 when the
// version is unknown; for readers that frame a stream.
std::size_t PoemPayloadLength(std::span<const std::uint8_t, kPoemBlockHeader> header);

// Reads the whole of `bytes` as one poem block for `piece`: every length,
// every character and the shape of the poem against the piece's counts.
// `base` is where the block starts in the file, for messages. The caller
// frames the block by the length in its header (PoemPayloadLength).
bool DecodePoemBlock(std::span<const std::uint8_t> bytes, std::uint64_t base, const Song& piece,
                     SongPoem& poem, std::string& error);

}  // namespace sonvale
