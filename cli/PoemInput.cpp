/*
 * Turns a file or standard input into a poem ready to be set to music. ReadSongPoem settles the
 * arguments first, then reads the text through ReadPoemText, has it analysed and checks its names,
 * and writes the caller's poem only once everything has passed. Bad arguments leave as a
 * UsageError, while trouble with the input comes back as false with a message.
 */
#include "cli/PoemInput.h"

#include <cerrno>
#include <cstdio>

#include "cli/Args.h"
#include "i18n/Format.h"
#include "poetry/Explain.h"
#include "poetry/ReadPoem.h"
#include "poetry/SetPoem.h"
#include "score/Text.h"

namespace sonvale::cli {
namespace {

using i18n::Tr;

// Far more than the longest poem the limits let through, as `tones` reads.
constexpr std::size_t kMaxInputBytes = 1u << 20;

poetry::ToneOverride ParseTone(const std::string& text) {
    poetry::ToneOverride result;
    if (!ParseToneOverride(text, result)) {
        throw UsageError{Tr("--tone {}: expected INDEX=平 or INDEX=仄", text)};
    }
    return result;
}

std::string InputName(const std::string& path) {
    return path == "-" ? std::string(i18n::Translate("standard input")) : path;
}

std::string ReadFailure(const std::string& path, int error) {
    const std::string name = InputName(path);
    switch (error) {
        case ENOENT:
            return Tr("cannot read {}: there is no such file", name);
        case EACCES:
            return Tr("cannot read {}: permission denied", name);
        case EISDIR:
            return Tr("cannot read {}: it is a folder", name);
        default:
            return Tr("cannot read {}", name);
    }
}

}  // namespace

bool ParseToneOverride(std::string_view text, poetry::ToneOverride& result) {
    const auto eq = text.find('=');
    // At most nine digits may stand before '=', so the largest index, 999999999, cannot overflow
    // the sum below even in 32 bits. An empty index is refused here too, since the loop would read
    // it as 0.
    if (eq == std::string_view::npos || eq == 0 || eq > 9) {
        return false;
    }
    std::size_t index = 0;
    for (const char c : text.substr(0, eq)) {
        if (c < '0' || c > '9') {
            return false;
        }
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    const std::string_view tone = text.substr(eq + 1);
    if (tone != "平" && tone != "仄") {
        return false;
    }
    result = {index, tone == "平" ? poetry::Tone::Level : poetry::Tone::Oblique};
    return true;
}

bool ReadPoemText(const std::string& path, std::string& text, std::string& error) {
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = ReadFailure(path, errno);
        return false;
    }
    char buffer[16384];
    int failure = 0;
    // The limit itself is allowed: 64 full buffers make exactly 1048576 bytes, so the loop reads
    // once more to learn whether anything follows. One byte extra ends it over the limit, so an
    // endless input is never held whole. The text is appended to, so it should come in empty.
    while (text.size() <= kMaxInputBytes) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        if (got < sizeof buffer) {
            // A short read means the end of the input or an error, and ferror tells them apart.
            // The code is saved before fclose can change errno, with EIO in place of 0 so that the
            // failure still counts.
            failure = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
            break;
        }
    }
    if (file != stdin) {
        std::fclose(file);
    }
    if (failure != 0) {
        error = ReadFailure(path, failure);
        return false;
    }
    if (text.size() > kMaxInputBytes) {
        error = Tr("the input is larger than {} bytes; a poem is far shorter", kMaxInputBytes);
        return false;
    }
    return true;
}

bool ReadSongPoem(const std::string& path, const std::vector<std::string>& tones,
                  const std::string& author, SongPoem& poem, std::string& error) {
    if (std::string why = NameProblem(author, NameField::Author); !why.empty()) {
        throw UsageError{Tr("--author: {}", why)};
    }
    // The --tone values are parsed before the input is opened, so a bad one is reported without
    // waiting on standard input.
    std::vector<poetry::ToneOverride> overrides;
    for (const std::string& tone : tones) {
        overrides.push_back(ParseTone(tone));
    }
    std::string text;
    if (!ReadPoemText(path, text, error)) {
        return false;
    }
    poetry::Poem read;
    poetry::ReadProblem problem;
    if (!poetry::ReadPoem(text, overrides, read, problem)) {
        if (problem.badIndex) {
            throw UsageError{poetry::DescribeProblem(problem)};  // as `tones` says it
        }
        error = poetry::DescribeProblem(problem);
        return false;
    }
    // The text's own title and poet are checked as --author is, before anything is set.
    for (const auto& [name, field] :
         {std::pair{&read.title, NameField::Title}, std::pair{&read.author, NameField::Author}}) {
        // The poet in the text goes unchecked when --author replaces it, so an unusable name there
        // does not stop the command.
        if (field == NameField::Author && !author.empty()) {
            continue;
        }
        if (std::string why = NameProblem(*name, field); !why.empty()) {
            error = Tr("{}: {}", InputName(path), why);
            return false;
        }
    }
    // --author overrides the poet the text names.
    poem = poetry::ToSongPoem(read, author.empty() ? read.author : author);
    return true;
}

}  // namespace sonvale::cli
