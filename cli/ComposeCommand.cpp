/*
 * Composes one or more pieces, to a fixed pattern or to a poem, and writes each as a song file,
 * prints the last as text notation, or both. Run settles the options first, then reads the poem,
 * then opens the output, so a mistake in either of the first two stops it before the output is
 * touched. One Song and one SeedSource live through the whole loop, each turn composing into the
 * same song. Each piece is encoded and decoded again before its bytes are written, and the output
 * is finished after the last one.
 */
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/PanelOptions.h"
#include "cli/PoemInput.h"
#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#include "notation/TextNotation.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli compose [--clock SECONDS] [--counter N] [--form-request R] [--form F]\n"
    "                           [--style classic|singing] [--note-unit U] [--key K]\n"
    "                           [--tempo T] [--mode M] [--count K] [--output FILE] [--print]\n"
    "       sonvale-cli compose --poem FILE|- [--tone INDEX=平|仄]... [--author NAME]\n"
    "                           [--format poem|plain] [the options above but --form*]\n"
    "\n"
    "Composes K pieces into one fresh song and writes the song file of each, one after\n"
    "the other, to FILE (standard output when FILE is '-' or absent). Values that\n"
    "would make a file Sonvale cannot read back are refused. Stopped by Ctrl+C or\n"
    "SIGTERM, it leaves FILE as it was.\n"
    "\n"
    "  --clock SECONDS     calendar clock used for seeding (default: the real clock)\n"
    "  --counter N         seed counter to start from, 0..10000 (default 0)\n"
    "  --form-request R    0 keeps the form, 1..7 sets it, anything else draws one (default 0)\n"
    "  --form F            form before composing: 1..6 regular verse, 7 lyric\n"
    "  --style S           classic (古法, the default for patterns) or singing (歌唱, the\n"
    "                      default with --poem): lines that move by step, in bars, with\n"
    "                      the words' rhythm and passing notes\n"
    "  --note-unit U       time units of a short note: 2, 4 or 8; a value below 2 or\n"
    "                      above 8 is replaced by 2, 4 or 8 when composing, and 3 to 7\n"
    "                      are kept and scale every duration; a singing piece's unit\n"
    "                      is always a sixteenth\n"
    "  --key K             key as semitones above C, 0..11\n"
    "  --tempo T           beats per minute, 1 or more; quarter notes per minute for a\n"
    "                      singing piece (default 63 for a poem)\n"
    "  --mode M            mode stored with the piece\n"
    "  --count K           number of pieces, 1 or more (default 1)\n"
    "  --output FILE       where the song files go ('-' for standard output)\n"
    "  --print             also print the last piece as numbered notation; then no file is\n"
    "                      written unless --output is given\n"
    "  --poem FILE         set the poem in FILE (UTF-8; '-' for standard input) to music:\n"
    "                      one note per character, 平 high (degrees 5, 6), 仄 low (1, 2, 3),\n"
    "                      in the poem's form; K pieces are K melodies for the poem\n"
    "  --tone INDEX=平|仄  sets the class of one character; INDEX counts the Han\n"
    "                      characters from 0, the title left out (again for more)\n"
    "  --author NAME       the poet, saved with the poem and shown in its title line\n"
    "                      (at most 256 characters, no control characters)\n"
    "  --format F          poem (default) saves the poem with each piece; plain writes\n"
    "                      the plain song format, for programs that read only that\n"
    "                      (a singing piece keeps its style block)\n");

int Run(const std::vector<std::string>& argv) {
    // A name missing from these two lists is refused as unknown, so a new option has to be added
    // here as well as to the usage text.
    const Args args(argv,
                    {"clock", "counter", "form-request", "form", "style", "note-unit", "key",
                     "tempo", "mode", "count", "output", "poem", "tone", "author", "format"},
                    {"print"});
    if (!args.Positionals().empty()) {
        throw UsageError{i18n::Tr("unexpected argument '{}'", args.Positionals().front())};
    }
    const auto clock = args.Value("clock");
    // The 0 for a missing clock is never used as a time: the seed source below tests clock itself
    // and then takes the system clock.
    const std::int64_t seconds =
        clock ? ParseInteger("--clock", *clock, std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max())
              : 0;
    const auto counter =
        static_cast<std::int32_t>(args.Integer("counter", 0, SeedSource::kCounterLimit, 0));
    const std::int32_t formRequest = args.Int32("form-request", 0);
    const std::int64_t count =
        args.Integer("count", 1, std::numeric_limits<std::int32_t>::max(), 1);
    const bool print = args.Has("print");
    const auto output = args.Value("output");
    const auto poemPath = args.Value("poem");
    // These options have no meaning without a poem, so they are refused rather than ignored.
    if (!poemPath && (args.Value("tone") || args.Value("author") || args.Value("format"))) {
        throw UsageError{i18n::Tr("--tone, --author and --format go with --poem")};
    }
    if (poemPath && (args.Value("form") || args.Value("form-request"))) {
        throw UsageError{
            i18n::Tr("--poem sets the form; --form and --form-request do not go with it")};
    }
    const std::string format = args.Value("format").value_or("poem");
    if (format != "poem" && format != "plain") {
        throw UsageError{i18n::Tr("--format: '{}' is neither poem nor plain", format)};
    }

    Song song;
    // An explicit style wins; otherwise a poem is sung and a pattern is classic. It has to be
    // settled before the tempo, whose default depends on it.
    song.style = StyleOption(args).value_or(poemPath ? SongStyle::kSinging : SongStyle::kClassic);
    // The defaults come from a fresh Song, so an option left out keeps the value the song starts
    // with.
    song.form = static_cast<std::int32_t>(args.Integer("form", 1, 7, song.form));
    song.noteUnit = args.Int32("note-unit", song.noteUnit);
    song.keyOffset = static_cast<std::int32_t>(args.Integer("key", 0, 11, song.keyOffset));
    // Only a poem in singing style gets kSungPoemTempo as default; a classic poem, or a singing
    // piece without a poem, keeps the song's own tempo. A given --tempo overrides both.
    const bool sungPoem = poemPath && song.style == SongStyle::kSinging;
    song.tempo =
        static_cast<std::int32_t>(args.Integer("tempo", 1, std::numeric_limits<std::int32_t>::max(),
                                               sungPoem ? kSungPoemTempo : song.tempo));
    song.mode = args.Int32("mode", song.mode);

    // The poem is read before the output is opened, so a bad one leaves it alone.
    SongPoem poem;
    if (std::string error;
        poemPath && !ReadSongPoem(*poemPath, args.Values("tone"), args.Value("author").value_or(""),
                                  poem, error)) {
        throw Failure{error};
    }
    // Created once, outside the loop, so the pieces draw on one running source instead of each
    // starting again from the counter. With --clock the lambda gives the same second at every
    // call, which leaves the real time out of the seeding.
    SeedSource seeds(
        clock ? CalendarClock([seconds] { return seconds; }) : CalendarClock(SystemCalendarSeconds),
        counter);
    // With --print alone nothing is opened or written; with "--print --output -" both the song
    // files and the notation go to standard output.
    const bool writeFiles = !print || output;
    Output out;
    std::string error;
    if (writeFiles && !out.Open(output.value_or("-"), error)) {
        throw Failure{error};
    }
    // The conditional yields a temporary in both cases, an empty poem or a copy, and the const
    // reference keeps it alive to the end of Run. The poem itself stays whole for composing and
    // printing when the format is plain.
    const SongPoem& saved = format == "plain" ? SongPoem{} : poem;
    // The decoded piece goes into separate objects, so the check cannot change the song that the
    // next turn composes into.
    Song readBack = song;
    SongPoem readPoem;
    for (std::int64_t i = 0; i < count; ++i) {
        if (poemPath) {
            GeneratePoemPiece(song, poem, seeds);
        } else {
            GeneratePiece(song, formRequest, seeds);
        }
        std::vector<std::uint8_t> bytes;
        // An encoding failure ends the command here, before this piece is written and before
        // Finish is reached.
        if (std::string why; !EncodeSong(song, saved, bytes, why)) {
            throw Failure{i18n::Tr("the composed piece cannot be saved: {}", why)};
        }
        // The options are checked above; this guards what they cannot foresee.
        if (std::string why; !DecodeSong(bytes, readBack, readPoem, why)) {
            throw Failure{i18n::Tr("the composed piece would not read back: {}", why)};
        }
        if (writeFiles && !out.Write(bytes, error)) {
            throw Failure{error};
        }
    }
    // Finish comes after the last piece and before the notation is printed, so a failure to
    // complete the file is reported without any notation.
    if (writeFiles && !out.Finish(error)) {
        throw Failure{error};
    }
    // The full poem is passed, not the saved one, so --format plain does not take the words out of
    // the printout. After the loop the song holds the last piece, and the flush is tried only if
    // the write succeeded.
    if (print && (!WriteStdout(i18n::ForTerminal(RenderTextNotation(song, &poem)), error) ||
                  !FlushStdout(error))) {
        throw Failure{error};
    }
    return kExitOk;
}

}  // namespace

// Command.h declares this object extern through CommandList.h; without that declaration a const at
// namespace scope would be local to this file. The struct keeps bare pointers, so the texts must
// be null-terminated and outlive it, as string literals do.
const Command kComposeCommand{
    "compose", i18n::Noop("compose pieces and write their song files").data(), kUsage.data(), &Run};

}  // namespace sonvale::cli
