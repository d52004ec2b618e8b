#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/SharedSong.h"

namespace sonvale::cli {

class Args;

class Output;

// What a command makes of one piece and its poem: the bytes of its output, or
// false with the reason.
using MakeOutput = std::function<bool(const PieceCopy& piece, std::vector<std::uint8_t>& bytes,
                                      std::string& error)>;

// Or, for an output too large to hold, what it writes of the piece as it
// makes it: `out` is to be opened on `output` once there is something to
// write.
using StreamOutput = std::function<bool(const PieceCopy& piece, const std::string& output,
                                        Output& out, std::string& error)>;

// The shape of a command that reads one piece of a song file and writes what
// it makes of it.
struct PieceCommandShape {
    // The command's own value options and flags.
    std::vector<std::string> options = {};
    std::vector<std::string> flags = {};
    // How a missing --output is named ("--output OUT.mid"); empty: the command
    // takes no --output and writes to standard output.
    std::string_view output = {};
    // --piece-number N sets the number in the piece's title.
    bool pieceNumber = false;
    // Without --index, every piece of the file in turn with these bytes
    // between them, rather than the only one.
    std::optional<std::string_view> everyPiece = {};
};

// The skeleton of those commands: reads the command line (one song file,
// --index N, and --output and --piece-number as `shape` says), has `prepare`
// read the command's own options, throwing UsageError for a bad one, and say
// how to make the output (it may change where the output goes), refuses an
// output that is the input, reads the piece, makes the output and writes it
// through Output. A file that cannot be read or written, or an output that
// cannot be made, throws Failure.
int RunPieceCommand(
    const std::vector<std::string>& argv, const PieceCommandShape& shape,
    const std::function<MakeOutput(const Args& args, std::string& output)>& prepare);

// The same for a command that streams its output (without `everyPiece`).
int RunPieceStreamCommand(
    const std::vector<std::string>& argv, const PieceCommandShape& shape,
    const std::function<StreamOutput(const Args& args, std::string& output)>& prepare);

// Bytes of text, as MakeOutput gives them.
std::vector<std::uint8_t> Bytes(std::string_view text);

}  // namespace sonvale::cli
