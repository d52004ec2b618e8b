/*
 * Keeps pieces as encoded song files in a bounded queue and turns them back into pieces on demand.
 * Add encodes, compares with the newest entry and moves the current index; Piece decodes and puts
 * the number back, which the bytes do not carry. Load re-encodes each piece it reads, so loaded
 * entries compare with added ones byte for byte.
 */
#include "session/PieceHistory.h"

#include <sys/stat.h>

#include <cerrno>

#include "document/AtomicFile.h"
#include "document/SongFile.h"
#include "i18n/Format.h"
#include "i18n/SystemError.h"

namespace sonvale {

std::optional<std::size_t> PieceHistory::Add(const PieceCopy& piece) {
    std::vector<std::uint8_t> file;
    std::string error;
    if (!EncodeSong(piece.song, piece.poem, file, error)) {
        return std::nullopt;
    }
    if (entries_.empty() || entries_.back().file != file) {
        entries_.push_back(Entry{std::move(file), piece.song.pieceNumber, false});
        // At 101 entries the oldest goes and every index shifts down by one, so an index kept from
        // before names the next newer piece.
        if (entries_.size() > kCapacity) {
            entries_.pop_front();
        }
    }
    current_ = entries_.size() - 1;
    return *current_;
}

PieceCopy PieceHistory::Piece(std::size_t index) const {
    const Entry& entry = entries_.at(index);
    PieceCopy piece;
    std::string error;
    // Every entry was encoded by EncodeSong or checked when read back.
    DecodeSong(entry.file, piece.song, piece.poem, error);
    piece.song.pieceNumber = entry.number;
    return piece;
}

std::optional<std::size_t> PieceHistory::Previous() const {
    // With none current, counting starts past the end: of 5 entries the result is 4, the newest.
    // From entry 0 there is none.
    const std::size_t from = current_.value_or(entries_.size());
    if (from == 0 || entries_.empty()) {
        return std::nullopt;
    }
    return from - 1;
}

void PieceHistory::SetLiked(std::size_t index, bool liked) {
    entries_.at(index).liked = liked;
}

std::vector<std::uint8_t> PieceHistory::Encode() const {
    std::vector<std::uint8_t> bytes;
    for (const Entry& entry : entries_) {
        bytes.insert(bytes.end(), entry.file.begin(), entry.file.end());
    }
    return bytes;
}

bool PieceHistory::Load(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            entries_.clear();
            current_.reset();
            return true;
        }
        error = i18n::Tr("cannot open {}: {}", path, i18n::SystemError(errno));
        return false;
    }
    // Never opened unless regular: a FIFO would block.
    if (!S_ISREG(info.st_mode)) {
        error = i18n::Tr("{} is not a regular file", path);
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        error =
            i18n::Tr("{} is larger than {} bytes, too large for a history", path, kMaxFileBytes);
        return false;
    }
    // What an empty history writes; no song file is empty.
    if (info.st_size == 0) {
        entries_.clear();
        current_.reset();
        return true;
    }
    SongStreamReader in;
    if (!in.Open(path, error)) {
        return false;
    }
    // Collected apart from entries_, so a damaged piece found late leaves the old history whole.
    std::deque<Entry> read;
    PieceCopy piece;
    while (in.Next(piece.song, piece.poem, error)) {
        std::vector<std::uint8_t> file;
        // What the reader took, the writer takes.
        std::string refused;
        EncodeSong(piece.song, piece.poem, file, refused);
        read.push_back(Entry{std::move(file), 0, false});
        if (read.size() > kCapacity) {
            read.pop_front();
        }
    }
    // Next returns false at the end of the file and at a damaged piece alike; the error text tells
    // them apart.
    if (!error.empty()) {
        return false;
    }
    entries_ = std::move(read);
    current_.reset();
    return true;
}

bool PieceHistory::Save(const std::string& path, std::string& error) const {
    return WriteFileAtomically(path, Encode(), error);
}

}  // namespace sonvale
