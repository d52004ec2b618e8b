/*
 * Reads a poem and prints its tones, form, rhymes and rule breaks as text or JSON. Run takes the
 * options from ParseOptions, the input from ReadPoemText and the analysis from poetry::ReadPoem,
 * then builds the whole output with Json or Plain before writing any of it. A poem that cannot be
 * read therefore leaves standard output empty, with the reason on stderr. The exit code tells
 * wrong arguments from unusable input.
 */
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/PoemInput.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#include "poetry/Explain.h"
#include "poetry/ReadPoem.h"
#include "score/Names.h"

namespace sonvale::cli {
namespace {

using i18n::Noop;
using i18n::Tr;
using poetry::Poem;
using poetry::PoemChar;
using poetry::PoemLine;

constexpr std::string_view kSummary = Noop("read a poem: tone classes, form, rhymes, rule breaks");

constexpr std::string_view kUsage = Noop(
    "Usage: sonvale-cli tones [FILE|-] [--json] [--tone INDEX=平|仄]...\n"
    "\n"
    "Reads a poem in UTF-8 from FILE, or from standard input, and shows the tone\n"
    "class (平 or 仄) of every character, the form, the rhyme group and the\n"
    "characters that break the rules of regulated verse.\n"
    "\n"
    "Lines end at punctuation (，。？！；、：,.?!;), white space and line breaks; a\n"
    "blank line separates stanzas. A title line (with or without 《》) and a poet\n"
    "line (a name, with or without a dynasty such as [唐] or 唐·, or after ——),\n"
    "in either order or on one line, numbering before lines and the notes after\n"
    "a poem (注释, 译文, 赏析 ...) are not read as verse; the output says what\n"
    "was left out.\n"
    "\n"
    "Under each line stand the classes, marked ⊙ for a character of two classes\n"
    "decided by the form, ? for a guess and ^ for a character that breaks a rule.\n"
    "\n"
    "Options:\n"
    "  --json              print one JSON object: title, author, dropped (the rows\n"
    "                      not read as verse), form, formName, template,\n"
    "                      rhymeGroup and lines with text, tones, sources (t table,\n"
    "                      s table through another spelling, f form, u usage,\n"
    "                      c Cantonese, m Mandarin, o --tone), flags and rhyme\n"
    "  --tone INDEX=平|仄  sets the class of one character; INDEX counts the Han\n"
    "                      characters from 0, the title left out\n"
    "\n"
    "Exit status: 0 done, 1 the input cannot be read, is not UTF-8, holds no Han\n"
    "character or is too long, 2 bad arguments.\n");

struct Options {
    std::string path = "-";
    bool json = false;
    std::vector<poetry::ToneOverride> overrides;
};

void Fail(const std::string& message) {
    i18n::PrintLine(stderr, "sonvale-cli tones: " + message);
}

// Reads the command line; false after saying what is wrong.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    // Kept apart from options.path, whose default '-' looks the same as a '-' given on the command
    // line; without it, a second path after '-' would go unnoticed.
    bool pathGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--tone" || arg.starts_with("--tone=")) {
            std::string value;
            if (arg == "--tone") {
                if (i + 1 >= args.size()) {
                    Fail(Tr("option --tone needs a value INDEX=平|仄"));
                    return false;
                }
                // Takes the next argument whatever it looks like and steps past it, so it is not
                // read again as a path or an option.
                value = args[++i];
            } else {
                // Seven is the length of "--tone=", so "--tone=3=平" leaves "3=平"; the second '='
                // belongs to the value.
                value = arg.substr(7);
            }
            poetry::ToneOverride override;
            if (!ParseToneOverride(value, override)) {
                Fail(Tr("--tone {}: expected INDEX=平 or INDEX=仄", value));
                return false;
            }
            options.overrides.push_back(override);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone '-' does not get here, because the size test lets it through as the path for
            // standard input.
            Fail(Tr("unknown option {}", arg));
            return false;
        } else if (pathGiven) {
            Fail(Tr("only one poem can be read at a time"));
            return false;
        } else {
            options.path = arg;
            pathGiven = true;
        }
    }
    return true;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 character are negative and would pass for
        // control characters. As unsigned they are 0x80 or more and are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A string, or null when it is empty.
void AppendJsonText(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "null";
    } else {
        AppendJsonString(out, text);
    }
}

std::string Json(const Poem& poem) {
    std::string out = "{\"title\": ";
    AppendJsonText(out, poem.title);
    out += ", \"author\": ";
    AppendJsonText(out, poem.author);
    out += ", \"dropped\": [";
    for (std::size_t i = 0; i < poem.dropped.size(); ++i) {
        out += i == 0 ? "" : ", ";
        AppendJsonString(out, poem.dropped[i]);
    }
    // The form goes out as the number of its enumerator, so reordering that enum changes what
    // readers of the JSON see.
    out += "],\n \"form\": " + std::to_string(static_cast<int>(poem.form)) + ", \"formName\": ";
    AppendJsonString(out, poetry::FormName(poem));
    out += ", \"template\": ";
    if (poem.fitted) {
        AppendJsonString(out, poetry::TemplateName(*poem.fitted));
    } else {
        out += "null";
    }
    out += ", \"rhymeGroup\": ";
    AppendJsonText(out, poetry::RhymeName(poem));
    out += ", \"lines\": [";
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const PoemLine& line = poem.lines[l];
        out += l == 0 ? "\n  {" : ",\n  {";
        out += "\"text\": ";
        AppendJsonString(out, line.Text());
        out += ", \"tones\": ";
        AppendJsonString(out, line.Tones());
        out += ", \"sources\": ";
        AppendJsonString(out, line.Sources());
        out += ", \"flags\": [";
        bool first = true;
        // Flags are positions within their own line, from 0, while --tone counts through the whole
        // poem. With lines of five characters, flag 2 on the second line is INDEX 7.
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            if (line.chars[i].rule != poetry::Rule::None) {
                // The comma depends on what has been written, not on i, since the first flagged
                // character may stand anywhere in the line.
                out += first ? "" : ", ";
                out += std::to_string(i);
                first = false;
            }
        }
        out += "], \"rhyme\": ";
        AppendJsonText(out, poetry::RhymeName(poem, line));
        out += "}";
    }
    out += "\n]}\n";
    return out;
}

// Each character takes four columns: itself and a gap above, its class and up
// to two marks below.
std::string Plain(const Poem& poem) {
    std::string out;
    for (const std::string* head : {&poem.title, &poem.author}) {
        out += head->empty() ? "" : *head + "\n";
    }
    // The blank line is added only if a title or poet was written, so a poem without either starts
    // with its first verse.
    out += out.empty() ? "" : "\n";
    bool marked = false;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const PoemLine& line = poem.lines[l];
        if (l > 0 && line.stanza != poem.lines[l - 1].stanza) {
            out += "\n";
        }
        std::string chars;
        std::string tones;
        for (const PoemChar& c : line.chars) {
            // A Han character fills two terminal columns, and two spaces complete the four. The
            // tone row below has to advance by the same four, or the classes drift away from their
            // characters.
            chars += c.text + "  ";
            tones += c.tone == poetry::Tone::Level ? "平" : "仄";
            std::size_t width = 0;
            // Form and guess share one mark, with form taking precedence, so a character has at
            // most two marks and 2 - width below cannot go under zero. A guess that breaks a rule
            // gives "平?^" with no padding; an unmarked character gives "平" and two spaces.
            if (c.source == poetry::Source::Form || c.guess) {
                tones += c.source == poetry::Source::Form ? "⊙" : "?";
                ++width;
            }
            if (c.rule != poetry::Rule::None) {
                tones += "^";
                ++width;
            }
            marked = marked || width > 0;
            tones.append(2 - width, ' ');
        }
        for (std::string* row : {&chars, &tones}) {
            // Trims the padding after the last character. For an empty row find_last_not_of
            // returns npos, and adding 1 wraps to 0, so erase clears the row without failing.
            row->erase(row->find_last_not_of(' ') + 1);
            out += *row + "\n";
        }
    }
    out += "\n";
    const std::string formName(poetry::FormName(poem));
    if (poem.fitted) {
        out += Tr("Form: {} ({})", formName, poetry::TemplateName(*poem.fitted)) + "\n";
    } else {
        out += Tr("Form: {}", formName) + "\n";
    }
    const std::string_view rhyme = poetry::RhymeName(poem);
    out += !rhyme.empty() ? Tr("Rhyme group: {}", rhyme) + "\n" : Tr("Rhyme group: none") + "\n";
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        for (std::size_t i = 0; i < poem.lines[l].chars.size(); ++i) {
            // Asked for every character; an empty answer means there is nothing to explain.
            // ExplainFlag takes the line counted from 0, while the printed number starts at 1.
            const std::string why = poetry::ExplainFlag(poem, l, i);
            if (!why.empty()) {
                out += "^ " + Tr("line {}: {}", l + 1, why) + "\n";
            }
        }
    }
    // The legend appears only when some character carries a mark, so an unmarked poem is not
    // followed by an explanation of signs it does not show.
    if (marked) {
        out += Tr("⊙ two-class character decided by the form, ? a guess, ^ breaks a rule") + "\n";
    }
    if (!poem.dropped.empty()) {
        out += poetry::DescribeDropped(poem) + "\n";
        for (const std::string& row : poem.dropped) {
            out += "  " + row + "\n";
        }
    }
    return out;
}

int Run(const std::vector<std::string>& args) {
    Options options;
    // ParseOptions has already printed the reason, so only the exit code is left to give.
    if (!ParseOptions(args, options)) {
        return kExitUsage;
    }
    std::string text;
    if (std::string error; !ReadPoemText(options.path, text, error)) {
        Fail(error);
        return kExitFailure;
    }
    Poem poem;
    poetry::ReadProblem problem;
    if (!poetry::ReadPoem(text, options.overrides, poem, problem)) {
        Fail(poetry::DescribeProblem(problem));
        // An index that does not fit the poem is a mistake in the arguments, although it shows
        // only after reading, so it exits with 2 like a malformed --tone. Other problems lie in
        // the text and exit with 1.
        return problem.badIndex ? kExitUsage : kExitFailure;
    }
    // JSON stays UTF-8, its control characters escaped; the plain text is for a terminal.
    const std::string out = options.json ? Json(poem) : i18n::ForTerminal(Plain(poem));
    std::string error;
    // Buffered output may fail only when it is flushed, as on a full disk, so the flush is checked
    // as well before success is reported.
    if (!WriteStdout(out, error) || !FlushStdout(error)) {
        Fail(error);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

// The overview and --help translate the summary and usage.
const Command kTonesCommand{"tones", kSummary.data(), kUsage.data(), &Run};
}  // namespace sonvale::cli
