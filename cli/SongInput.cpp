/*
 * Fetches one piece from a song file, either by streaming up to a given index or by taking the
 * only piece there is. Both forms of ReadPiece go through ReadStoredPiece; the one that hands the
 * poem out also restores its reading, the other drops the poem.
 */
#include "cli/SongInput.h"

#include <limits>

#include "cli/Args.h"
#include "document/SongFile.h"
#include "i18n/Format.h"
#include "poetry/SetPoem.h"

namespace sonvale::cli {
namespace {

// The piece as the file holds it.
bool ReadStoredPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
                     SongPoem& poem, std::string& error) {
    if (index) {
        SongStreamReader in;
        if (!in.Open(path, error)) {
            return false;
        }
        // Each Next replaces the piece before it, so the last one read is the one asked for and
        // later pieces are not read. The index must be at least 1: 0 would skip the loop and
        // succeed with nothing read.
        while (in.PiecesRead() < *index) {
            if (!in.Next(song, poem, error)) {
                // No reason from Next means the file simply ended, as when --index 3 meets a file
                // of 2; a real read error keeps its own message.
                if (error.empty()) {
                    error =
                        in.PiecesRead() == 1
                            ? i18n::Tr("{} holds 1 piece; --index {} is past the end", path, *index)
                            : i18n::Tr("{} holds {} pieces; --index {} is past the end", path,
                                       in.PiecesRead(), *index);
                }
                return false;
            }
        }
        return true;
    }
    std::int64_t pieces = 0;
    if (!ReadFirstPiece(path, song, poem, pieces, error)) {
        return false;
    }
    if (pieces > 1) {
        error = i18n::Tr("{} holds {} pieces; choose one with --index 1..{}", path, pieces, pieces);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::int64_t> IndexOption(const Args& args) {
    // Absent is kept apart from 1, because a file of several pieces is refused without an index
    // but read with --index 1.
    if (!args.Value("index")) {
        return std::nullopt;
    }
    return args.Integer("index", 1, std::numeric_limits<std::int32_t>::max(), 1);
}

bool ReadPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
               std::string& error) {
    SongPoem poem;
    return ReadStoredPiece(path, index, song, poem, error);
}

bool ReadPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
               SongPoem& poem, std::string& error) {
    if (!ReadStoredPiece(path, index, song, poem, error)) {
        return false;
    }
    poetry::RestoreReading(poem);
    return true;
}

}  // namespace sonvale::cli
