#include "cli/SongInput.h"

#include <limits>

#include "cli/Args.h"
#include "document/SongFile.h"

namespace sonvale::cli {
namespace {

std::string Pieces(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " piece" : " pieces");
}

}  // namespace

std::optional<std::int64_t> IndexOption(const Args& args) {
    if (!args.Value("index")) {
        return std::nullopt;
    }
    return args.Integer("index", 1, std::numeric_limits<std::int32_t>::max(), 1);
}

bool ReadPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
               std::string& error) {
    SongPoem poem;
    return ReadPiece(path, index, song, poem, error);
}

bool ReadPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
               SongPoem& poem, std::string& error) {
    SongStreamReader in;
    if (!in.Open(path, error)) {
        return false;
    }
    if (index) {
        while (in.PiecesRead() < *index) {
            if (!in.Next(song, poem, error)) {
                if (error.empty()) {
                    error = path + " holds " + Pieces(in.PiecesRead()) + "; --index " +
                            std::to_string(*index) + " is past the end";
                }
                return false;
            }
        }
        return true;
    }
    if (!in.Next(song, poem, error)) {
        return false;
    }
    // Counting the rest costs time in proportion to the file, and one piece of memory.
    Song other = song;
    while (in.Next(other, error)) {
    }
    if (!error.empty()) {
        return false;
    }
    if (in.PiecesRead() > 1) {
        error = path + " holds " + Pieces(in.PiecesRead()) + "; choose one with --index 1.." +
                std::to_string(in.PiecesRead());
        return false;
    }
    return true;
}

}  // namespace sonvale::cli
