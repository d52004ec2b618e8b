#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Song.h"

// A singing piece is saved as the plain song record followed by a style
// block (and then the poem block, if it has a poem), so a classic piece is the
// plain format unchanged:
//
//   12 bytes  marker "SVSTYL" 00 00 FF FF FF FF
//   uint32    version, 1
//   uint32    length of the rest of the block: 3 + the piece's number of notes
//   uint8     style, 1 (歌唱)
//   uint8     beats per bar, 2 or 4 (quarter notes)
//   uint8     pickup: units each line sounds before its first bar line, below a bar
//   uint8     per note, in the record's order: 1 where the note continues the
//             syllable of the note sung before it (melisma), else 0
//
// All little-endian. As the poem block's, the marker's bytes 8..11 stand where
// a plain piece keeps its tempo and read as -1 there, so no piece starts with it.
namespace sonvale {

inline constexpr std::size_t kStyleBlockHeader = 20;
inline constexpr std::size_t kMaxStylePayload = 3 + kMaxSections * kMaxLines * kMaxNotes;

// The block of a singing piece; nothing for a classic one.
std::vector<std::uint8_t> EncodeStyleBlock(const Song& song);

// True when `bytes` starts with the block's marker (and so is no piece).
bool StartsStyleBlock(std::span<const std::uint8_t> bytes);

// The payload length from a whole header, or kMaxStylePayload + 1 when the
// version is unknown; for readers that frame a stream.
std::size_t StylePayloadLength(std::span<const std::uint8_t, kStyleBlockHeader> header);

// Reads the style block at the start of `bytes` into `piece`, whose record is
// already read: its style, metre and melisma marks, each checked against the
// piece. `used` is the block's size; `base` is where it starts in the file,
// for messages. On failure `piece` may be half changed: read into a copy.
bool DecodeStyleBlock(std::span<const std::uint8_t> bytes, std::uint64_t base, Song& piece,
                      std::size_t& used, std::string& error);

// A classic piece's: no style block, no metre, no melisma.
void ClearStyle(Song& song);

}  // namespace sonvale
