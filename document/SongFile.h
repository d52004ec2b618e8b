#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// The song file: a flat little-endian image of the saved fields, no header;
// a singing piece's is followed by its style block (document/StyleBlock.h).
std::vector<std::uint8_t> EncodeSong(const Song& song);

// Checks the whole image first and changes `song` only when it is valid; on
// failure `error` says, for a person, which note or field is wrong and at
// which byte. A file without a style block is a classic piece.
bool DecodeSong(std::span<const std::uint8_t> bytes, Song& song, std::string& error);

// Why DecodeSong would refuse the image of `song` (a count out of range, a
// tempo below 1, a negative duration, a style its block cannot hold); empty
// when it would not.
std::string SongProblem(const Song& song);

// The song file of `song` in `bytes`: with a poem, the image above followed by
// the poem block (document/PoemBlock.h); without one, or with one that does
// not have a character for each syllable of the piece (PoemFitsPiece), the
// image alone. False, with `bytes` untouched, for what DecodeSong would refuse.
bool EncodeSong(const Song& song, const SongPoem& poem, std::vector<std::uint8_t>& bytes,
                std::string& error);
// Reads either; `poem` is emptied for a plain file. Changes nothing on
// failure. The overload without a poem reads a poem file too, and drops it.
bool DecodeSong(std::span<const std::uint8_t> bytes, Song& song, SongPoem& poem,
                std::string& error);

// A file may hold several song files one after another, as `compose --count`
// writes them; this reads them in turn, one piece in memory at a time.
class SongStreamReader {
  public:
    SongStreamReader() = default;
    ~SongStreamReader();
    SongStreamReader(const SongStreamReader&) = delete;
    SongStreamReader& operator=(const SongStreamReader&) = delete;

    // Only a regular file: a FIFO or device is refused without waiting on it.
    bool Open(const std::string& path, std::string& error);
    // Reads an already open stream, which the reader then closes; `name` is
    // for messages.
    void Open(std::FILE* file, const std::string& name);
    // The next piece into `song`. False at the end, with `error` empty, or for
    // a damaged piece, with `error` naming the piece, the place and the byte.
    // An empty file is a damaged first piece.
    bool Next(Song& song, std::string& error);
    // The same, with the piece's poem (empty when it has none).
    bool Next(Song& song, SongPoem& poem, std::string& error);
    std::int64_t PiecesRead() const { return pieces_; }
    // The bytes of the pieces read so far.
    std::uint64_t BytesRead() const { return offset_; }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint64_t offset_ = 0;
    std::int64_t pieces_ = 0;
    std::vector<std::uint8_t> ahead_;  // read while looking for a style or poem block
};

// The first piece of the song file at `path` with its poem (empty when it has
// none), and how many pieces the file holds one after another. Every piece is
// checked, one in memory at a time, so that a damaged file is refused whole.
// `progress`, when given, is told the bytes read after each piece; its false
// ends the read, false with `error` empty.
bool ReadFirstPiece(const std::string& path, Song& first, SongPoem& poem, std::int64_t& pieces,
                    std::string& error,
                    const std::function<bool(std::uint64_t bytesRead)>& progress = {});

bool ReadSongFile(const std::string& path, Song& song, std::string& error);
bool WriteSongFile(const std::string& path, const Song& song, std::string& error);
bool ReadSongFile(const std::string& path, Song& song, SongPoem& poem, std::string& error);
bool WriteSongFile(const std::string& path, const Song& song, const SongPoem& poem,
                   std::string& error);

}  // namespace sonvale
