#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "document/SharedSong.h"

namespace sonvale {

// The last pieces of the session, oldest first, each kept as its song file
// (the record with its style and poem, as EncodeSong writes it), so a piece
// takes a few hundred bytes. One of them may be the piece that plays now,
// which 上一首 steps back from.
//
// Its file is the pieces' song files one after another, as `compose --count`
// writes them; it is read piece by piece and never trusted: a file that is
// not a regular one, is larger than kMaxFileBytes or holds a damaged piece is
// refused whole with the reason.
class PieceHistory {
  public:
    static constexpr std::size_t kCapacity = 100;
    // Far above kCapacity of the largest pieces with their poems.
    static constexpr std::uint64_t kMaxFileBytes = 8U << 20U;

    struct Entry {
        std::vector<std::uint8_t> file;  // the song file
        std::int32_t number = 0;         // as composed this session; 0 when read back
        bool liked = false;              // marked, or played in a loop, this session
    };

    // Adds the piece at the end, dropping the oldest past kCapacity, and makes
    // it the current one. A piece whose file equals the last entry's is not
    // added again; it only becomes the current one. Returns its index; none,
    // with nothing changed, for a piece no song file can hold.
    std::optional<std::size_t> Add(const PieceCopy& piece);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& at(std::size_t index) const { return entries_.at(index); }
    // The entry's piece, numbered as it was composed.
    PieceCopy Piece(std::size_t index) const;

    // The entry that plays now, if it is one of them.
    std::optional<std::size_t> current() const { return current_; }
    void SetCurrent(std::optional<std::size_t> index) { current_ = index; }
    // The entry before the current one (before the newest when none is
    // current); none at the oldest.
    std::optional<std::size_t> Previous() const;

    void SetLiked(std::size_t index, bool liked);

    // The file: every entry's song file in order.
    std::vector<std::uint8_t> Encode() const;
    // Replaces the entries with the file's last kCapacity pieces, none of
    // them current. A file that does not exist is an empty history. On
    // failure nothing changes and `error` says why.
    bool Load(const std::string& path, std::string& error);
    // Writes the file through a temporary renamed into place.
    bool Save(const std::string& path, std::string& error) const;

  private:
    std::deque<Entry> entries_;
    std::optional<std::size_t> current_;
};

}  // namespace sonvale
