/*
 * Turns the argument list into a CommandLine and supplies the help text. Options names what Qt's
 * parser accepts, Describe registers it, and ParseCommandLine then applies the rules between
 * options that the parser does not know. The first broken rule ends the parse with a translated
 * message in error. The caller's line is written only at the very end, so a refused command line
 * leaves it as it was.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include "i18n/Format.h"

namespace sonvale {
namespace {

// The message uses {} for its arguments. Text goes in and comes out as UTF-8, which is why QString
// arguments pass through Utf8 first.
QString Tr(std::string_view msgid, const auto&... args) {
    return QString::fromStdString(i18n::Tr(msgid, args...));
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Qt's own parse errors are English whatever the language; ours name the same two faults.
QString ParseError(const QCommandLineParser& parser, const QStringList& arguments) {
    // The parser gives names without their dashes, so they are put back: x is reported as -x and
    // colour as --colour.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString& name = unknown.front();
        return Tr("unknown option '{}'", (name.size() == 1 ? "-" : "--") + Utf8(name));
    }
    // An option takes the next argument as its value, so it can lack one only at the end of the
    // list, hence the search from the back. For "song --printer" the message is "--printer needs a
    // value".
    for (auto argument = arguments.crbegin(); argument != arguments.crend(); ++argument) {
        if (argument->startsWith(u'-')) {
            return Tr("{} needs a value", Utf8(argument->section(u'=', 0, 0)));
        }
    }
    return parser.errorText();
}

// The options as the parser knows them; what they mean is in kHelp.
struct Options {
    // The third argument, here FILE, is what makes an option take a value. The descriptions stay
    // empty because the help is not generated by Qt.
    QCommandLineOption print{
        {QStringLiteral("p"), QStringLiteral("print")}, QString(), QStringLiteral("FILE")};
    QCommandLineOption printer{QStringLiteral("printer"), QString(), QStringLiteral("NAME")};
    QCommandLineOption soundfont{QStringLiteral("soundfont"), QString(), QStringLiteral("PATH")};
    QCommandLineOption midiPort{QStringLiteral("midi-port"), QString(), QStringLiteral("PORT")};
    // Without a value name an option is a plain switch.
    QCommandLineOption verbose{QStringLiteral("verbose")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
};

// A new option needs a field in Options, an entry in this list, its handling in ParseCommandLine
// and a line in kHelp.
void Describe(QCommandLineParser& parser, const Options& options) {
    parser.addOptions({options.print, options.printer, options.soundfont, options.midiPort,
                       options.verbose, options.help, options.version});
}

// Written out whole rather than by Qt's parser, whose headings would stay English.
constexpr std::string_view kHelp = i18n::Noop(
    "Usage: sonvale [options] [FILE]\n"
    "吟律坊 (Sonvale) composes and plays melodies shaped like classical Chinese verse.\n"
    "\n"
    "Options:\n"
    "  -p, --print <FILE>  Print FILE's notation without a window, then exit.\n"
    "  --printer <NAME>    With --print: the printer to use (default: the system's\n"
    "                      default printer).\n"
    "  --soundfont <PATH>  General MIDI soundfont (.sf2) for the built-in\n"
    "                      synthesizer.\n"
    "  --midi-port <PORT>  Play through this ALSA sequencer port instead (such as\n"
    "                      128:0; see 'aconnect -o').\n"
    "  --verbose           Say on standard error which scheduling the player got\n"
    "                      (real time or not).\n"
    "  -h, --help          Show this help and exit.\n"
    "  -v, --version       Show the version and exit.\n"
    "\n"
    "Arguments:\n"
    "  FILE                A song file to open.\n");

}  // namespace

bool ParseCommandLine(const QStringList& arguments, CommandLine& line, QString& error) {
    QCommandLineParser parser;
    const Options options;
    Describe(parser, options);
    // parse() only reports a fault, whereas process() would print a message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        error = ParseError(parser, arguments);
        return false;
    }
    CommandLine parsed;
    // Help and version are just recorded; the checks below still apply, so "--help a b" is refused
    // for its two files.
    parsed.help = parser.isSet(options.help);
    parsed.version = parser.isSet(options.version);
    parsed.verbose = parser.isSet(options.verbose);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        error = Tr("only one file can be opened, got {}", files.size());
        return false;
    }
    // The file to print is the option's own value, so any file beside it is one too many: "--print
    // a b" is refused and names b.
    if (parser.isSet(options.print)) {
        if (!files.isEmpty()) {
            error = Tr("--print takes the file to print; '{}' is one file too many",
                       Utf8(files.front()));
            return false;
        }
        parsed.print = true;
        parsed.file = parser.value(options.print);
    } else if (!files.isEmpty()) {
        parsed.file = files.front();
    }
    // Has to follow the --print block, which sets parsed.print.
    if (parser.isSet(options.printer)) {
        if (!parsed.print) {
            error = Tr("--printer needs --print FILE");
            return false;
        }
        parsed.printer = parser.value(options.printer);
        // An empty name would otherwise mean the default printer to PrintDirect.
        if (parsed.printer.isEmpty()) {
            error = Tr("--printer needs a printer's name");
            return false;
        }
    }
    // Options that were not given yield empty strings, which InitInstance reads as not chosen.
    parsed.soundfont = parser.value(options.soundfont);
    parsed.midiPort = parser.value(options.midiPort);
    if (parser.isSet(options.soundfont) && parser.isSet(options.midiPort)) {
        error = Tr("--soundfont and --midi-port exclude each other");
        return false;
    }
    // An explicitly empty value, as in "--soundfont=", would look the same as none and let the
    // settings decide, so it is refused here and for the port below.
    if (parser.isSet(options.soundfont) && parsed.soundfont.isEmpty()) {
        error = Tr("--soundfont needs a path");
        return false;
    }
    if (parser.isSet(options.midiPort) && parsed.midiPort.isEmpty()) {
        error = Tr("--midi-port needs a port");
        return false;
    }
    line = parsed;
    return true;
}

// kHelp is translated on each call, in the language asked for, and returned as a string of its
// own.
std::string CommandLineHelp(i18n::Language language) {
    return std::string(i18n::Translate(kHelp, language));
}

}  // namespace sonvale
