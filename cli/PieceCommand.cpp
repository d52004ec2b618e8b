/*
 * Runs the commands that read pieces of a song file and write what they make of them.
 * RunPieceCommand and RunPieceStreamCommand wrap their `prepare` so that it fills one of the two
 * functions of a Maker, and RunPiece does the rest: parse, prepare, compare input with output,
 * read, make, write, finish. A failed read, make or write throws through Check, so Output::Finish,
 * which commits a file, is reached only after they have succeeded.
 */
#include "cli/PieceCommand.h"

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/SongInput.h"
#include "document/SongFile.h"
#include "i18n/Format.h"
#include "poetry/SetPoem.h"

namespace sonvale::cli {
namespace {

// `error` is a reference, so a text set while the `done` argument is being evaluated is the one
// thrown.
void Check(bool done, const std::string& error) {
    if (!done) {
        throw Failure{error};
    }
}

void NumberPiece(const PieceCommandShape& shape, std::int32_t number, PieceCopy& piece) {
    if (shape.pieceNumber) {
        piece.song.pieceNumber = number;
    }
}

// What `prepare` gave: one of the two.
struct Maker {
    MakeOutput make;
    StreamOutput stream;
};

int RunPiece(const std::vector<std::string>& argv, const PieceCommandShape& shape,
             const std::function<Maker(const Args& args, std::string& output)>& prepare) {
    std::vector<std::string> options = shape.options;
    options.emplace_back("index");
    if (!shape.output.empty()) {
        options.emplace_back("output");
    }
    if (shape.pieceNumber) {
        options.emplace_back("piece-number");
    }
    const Args args(argv, options, shape.flags);
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const std::string& input = args.Positionals().front();
    // `prepare` gets this by reference and may change it, which is why the check against the input
    // comes after that call and before either file is opened.
    std::string output = "-";
    if (!shape.output.empty()) {
        const auto given = args.Value("output");
        if (!given) {
            throw UsageError{i18n::Tr("{} is required", shape.output)};
        }
        output = *given;
    }
    const std::int32_t pieceNumber = shape.pieceNumber ? args.Int32("piece-number", 0) : 0;
    const std::optional<std::int64_t> index = IndexOption(args);
    const Maker maker = prepare(args, output);
    const MakeOutput& make = maker.make;
    RefuseSameFile(input, output);

    PieceCopy piece;
    std::vector<std::uint8_t> bytes;
    std::string error;
    Output out;
    // This branch calls `make`, which is empty for a streaming command, so the shape of such a
    // command must leave everyPiece unset.
    if (shape.everyPiece && !index) {
        // Each piece is written as it is read, so what came before a damaged
        // one is shown.
        SongStreamReader in;
        Check(in.Open(input, error) && out.Open(output, error), error);
        while (in.Next(piece.song, piece.poem, error)) {
            poetry::RestoreReading(piece.poem);
            NumberPiece(shape, pieceNumber, piece);
            // The separator is written before every piece but the first: three pieces give piece,
            // separator, piece, separator, piece.
            Check((in.PiecesRead() == 1 || out.Write(Bytes(*shape.everyPiece), error)) &&
                      make(piece, bytes, error) && out.Write(bytes, error),
                  error);
        }
        // Next returns false at the end of the file and for a damaged piece alike; only a text in
        // `error` tells them apart.
        Check(error.empty(), error);
    } else {
        // The output is opened only once there is something to write.
        Check(ReadPiece(input, index, piece.song, piece.poem, error), error);
        NumberPiece(shape, pieceNumber, piece);
        // A stream function opens `out` itself. Otherwise the && order makes the bytes first, so a
        // piece that cannot be made leaves the output unopened.
        Check(maker.stream
                  ? maker.stream(piece, output, out, error)
                  : make(piece, bytes, error) && out.Open(output, error) && out.Write(bytes, error),
              error);
    }
    Check(out.Finish(error), error);
    return kExitOk;
}

}  // namespace

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

int RunPieceCommand(
    const std::vector<std::string>& argv, const PieceCommandShape& shape,
    const std::function<MakeOutput(const Args& args, std::string& output)>& prepare) {
    return RunPiece(argv, shape, [&prepare](const Args& args, std::string& output) {
        return Maker{prepare(args, output), {}};
    });
}

int RunPieceStreamCommand(
    const std::vector<std::string>& argv, const PieceCommandShape& shape,
    const std::function<StreamOutput(const Args& args, std::string& output)>& prepare) {
    return RunPiece(argv, shape, [&prepare](const Args& args, std::string& output) {
        return Maker{{}, prepare(args, output)};
    });
}

}  // namespace sonvale::cli
