/*
 * Writes and reads the bytes that follow a singing piece's note record. Encoder and decoder walk
 * sections, lines and note slots in the same nested order and take the counts from the Song, so
 * the block holds no counts per line and the record has to be filled in before it is decoded.
 * Decoding checks the marker, header, length and metre while the piece is still unchanged, then
 * stores the melisma marks one at a time as each passes its checks.
 */
#include "document/StyleBlock.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/Singing.h"
#include "i18n/Format.h"

namespace sonvale {
namespace {

constexpr std::array<std::uint8_t, 12> kMarker = {'S', 'V', 'S',  'T',  'Y',  'L',
                                                  0,   0,   0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint32_t kVersion = 1;
// Offsets from the start of the block: style at byte 20, beats at 21, pickup at 22 and the first
// mark at 23.
constexpr std::size_t kStyleAt = kStyleBlockHeader;
constexpr std::size_t kBeatsAt = kStyleAt + 1;
constexpr std::size_t kPickupAt = kStyleAt + 2;
constexpr std::size_t kMarksAt = kStyleAt + 3;

// Appends the low byte first: 300 in four bytes becomes 2C 01 00 00. Bits above the given width
// are dropped, so a one-byte field needs a value in 0..255.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The span is indexed without a bounds check, so the caller must know that four bytes exist from
// `at` on.
std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast comes before the shift because a byte would otherwise be promoted to a signed
        // int, and a shift by 24 could reach its sign bit.
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

// The notes of the piece's record, which the reader has checked.
std::size_t NoteCount(const Song& song) {
    std::size_t notes = 0;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            notes += static_cast<std::size_t>(song.noteCount[s][l]);
        }
    }
    return notes;
}

}  // namespace

void ClearStyle(Song& song) {
    song.style = SongStyle::kClassic;
    song.beatsPerBar = 0;
    song.pickup = 0;
    // The whole array is cleared, not just the slots in use, so no old mark shows up if a line
    // later grows.
    std::memset(song.melisma, 0, sizeof song.melisma);
}

std::vector<std::uint8_t> EncodeStyleBlock(const Song& song) {
    std::vector<std::uint8_t> out;
    if (song.style != SongStyle::kSinging) {
        return out;
    }
    out.assign(kMarker.begin(), kMarker.end());
    Put(out, kVersion, 4);
    // Three one-byte fields plus one byte per note, so 20 notes give 23. DecodeStyleBlock demands
    // exactly this figure, so a new field has to change both.
    Put(out, static_cast<std::uint32_t>(3 + NoteCount(song)), 4);
    Put(out, static_cast<std::uint32_t>(song.style), 1);
    Put(out, static_cast<std::uint32_t>(song.beatsPerBar), 1);
    Put(out, static_cast<std::uint32_t>(song.pickup), 1);
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            for (int n = 0; n < song.noteCount[s][l]; ++n) {
                Put(out, song.melisma[s][l][n], 1);
            }
        }
    }
    return out;
}

bool StartsStyleBlock(std::span<const std::uint8_t> bytes) {
    // The size is tested first because std::equal reads twelve bytes from `bytes` whatever its
    // length.
    return bytes.size() >= kMarker.size() &&
           std::equal(kMarker.begin(), kMarker.end(), bytes.begin());
}

std::size_t StylePayloadLength(std::span<const std::uint8_t, kStyleBlockHeader> header) {
    if (Get32(header, 12) != kVersion) {
        return kMaxStylePayload + 1;
    }
    // The stored length is returned unchecked; a caller has to compare it with kMaxStylePayload
    // before relying on it.
    return Get32(header, 16);
}

bool DecodeStyleBlock(std::span<const std::uint8_t> bytes, std::uint64_t base, Song& piece,
                      std::size_t& used, std::string& error) {
    // `at` counts from the start of the block, and adding `base` gives the place in the file: byte
    // 12 of a block at 500 is reported as 512.
    const auto fail = [&](std::size_t at, const std::string& why) {
        error = i18n::Tr("style: {} (byte {})", why, base + at);
        return false;
    };
    if (!StartsStyleBlock(bytes)) {
        return fail(0, i18n::Tr("the style block does not start with its marker"));
    }
    // Has to pass before Get32 reads the version at 12 and the length at 16. The byte reported is
    // the first one absent.
    if (bytes.size() < kStyleBlockHeader) {
        return fail(bytes.size(), i18n::Tr("the file ends inside the style block's header"));
    }
    const std::uint32_t version = Get32(bytes, 12);
    if (version != kVersion) {
        return fail(12,
                    i18n::Tr("version {} is not known; it may come from a newer program", version));
    }
    const std::size_t notes = NoteCount(piece);
    const std::uint32_t length = Get32(bytes, 16);
    // Tying the length to the record's own note count keeps `at` inside the payload in the loop
    // below, which has no bounds check.
    if (length != 3 + notes) {
        return fail(16, i18n::Tr("length {} is not {}, the length for a piece of {} notes", length,
                                 3 + notes, notes));
    }
    // The subtraction cannot wrap, since at least a whole header is present. Extra bytes are
    // accepted because a poem block may follow.
    if (bytes.size() - kStyleBlockHeader < length) {
        return fail(bytes.size(), i18n::Tr("the file ends inside the style block"));
    }
    const std::uint8_t style = bytes[kStyleAt];
    if (style != static_cast<std::uint8_t>(SongStyle::kSinging)) {
        return fail(kStyleAt, style == 0 ? i18n::Tr("a classic piece has no style block")
                                         : i18n::Tr("style {} is not known; it may come from a "
                                                    "newer program",
                                                    style));
    }
    if (piece.noteUnit != kSungQuarter) {
        return fail(kStyleAt, i18n::Tr("a singing piece's note unit {} is not 4", piece.noteUnit));
    }
    if (piece.form < 1 || piece.form > 7) {
        return fail(kStyleAt, i18n::Tr("a singing piece's form {} is outside 1..7", piece.form));
    }
    const std::uint8_t beats = bytes[kBeatsAt];
    if (beats != 2 && beats != 4) {
        return fail(kBeatsAt, i18n::Tr("beats per bar {} is not 2 or 4", beats));
    }
    const std::uint8_t pickup = bytes[kPickupAt];
    // With 2 beats the bar has 8 units and the pickup may be 0..7; with 4 beats it has 16 and the
    // pickup may be 0..15.
    if (pickup >= beats * kSungQuarter) {
        return fail(kPickupAt, i18n::Tr("pickup {} is not below the bar's {} units", pickup,
                                        beats * kSungQuarter));
    }
    piece.style = SongStyle::kSinging;
    piece.beatsPerBar = beats;
    piece.pickup = pickup;
    std::size_t at = kMarksAt;
    for (int s = 0; s < piece.sectionCount; ++s) {
        for (int l = 0; l < piece.lineCount[s]; ++l) {
            for (int n = 0; n < piece.noteCount[s][l]; ++n, ++at) {
                const std::uint8_t mark = bytes[at];
                const auto place = [&] {
                    return i18n::Tr("section {}, line {}, note {}", s + 1, l + 1, n + 1);
                };
                if (mark > 1) {
                    return fail(at, i18n::Tr("{}: melisma mark {} is not 0 or 1", place(), mark));
                }
                // A slot is a rest when the low four bits of its pitch are zero, whatever the
                // higher bits hold.
                const bool rest = (piece.pitch[s][l][n] & 15) == 0;
                if (mark == 1 && rest) {
                    return fail(at, i18n::Tr("{}: a rest carries a melisma mark", place()));
                }
                // Slot n + 1 sounds just before slot n.
                const bool afterNote =
                    n + 1 < piece.noteCount[s][l] && (piece.pitch[s][l][n + 1] & 15) != 0;
                // The highest slot opens the line, so in a five-note line slot 4 can never be
                // marked, and slot 3 only when slot 4 is sung. A syllable therefore never runs
                // over from the line before.
                if (mark == 1 && !afterNote) {
                    return fail(at, i18n::Tr("{}: a melisma note follows no sung note", place()));
                }
                piece.melisma[s][l][n] = mark;
            }
        }
    }
    used = kStyleBlockHeader + length;
    return true;
}

}  // namespace sonvale
