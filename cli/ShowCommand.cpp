/*
 * Supplies RunPieceCommand with a function that turns one piece into the bytes to print. The piece
 * and its poem go through RenderTextNotation, and the finished text through ForTerminal, before it
 * becomes bytes. That function keeps no state between pieces, so any number can be made in turn.
 */
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PieceCommand.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#include "notation/TextNotation.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli show FILE [--index N]\n"
    "\n"
    "Prints the piece in the song file FILE as numbered notation: a header with key,\n"
    "form, rhythm and tempo, then one row per section. Dots above or below a digit\n"
    "move it an octave up or down, '_' marks a short note, each '-' holds the note\n"
    "one more unit, and '|' separates the lines. A file holding several pieces, as\n"
    "'compose --count' writes them, is printed piece after piece, a blank line apart.\n"
    "A piece set to a poem shows the poem's title and author above the header, and\n"
    "under each row its characters below their notes and a row of tone marks: ○ 平,\n"
    "● 仄, ◐ a character of two classes settled by the form or by usage; ^ follows a\n"
    "character that breaks a rule, * a rhyme.\n"
    "\n"
    "  --index N          only the N-th piece (from 1)\n");

int Run(const std::vector<std::string>& argv) {
    // Asks for every piece instead of a single one, with a newline between them that leaves a
    // blank line after each piece's last row.
    const PieceCommandShape shape{.everyPiece = "\n"};
    return RunPieceCommand(argv, shape, [](const Args&, std::string&) -> MakeOutput {
        return [](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, std::string&) {
            // The poem is passed even when the piece has none, so RenderTextNotation must accept
            // an empty one. ForTerminal comes last so that it covers the whole text, title and
            // poet included.
            bytes = Bytes(i18n::ForTerminal(RenderTextNotation(piece.song, &piece.poem)));
            return true;
        };
    });
}

}  // namespace

const Command kShowCommand{"show", i18n::Noop("print a song file as numbered notation").data(),
                           kUsage.data(), &Run};

}  // namespace sonvale::cli
