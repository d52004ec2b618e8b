/*
 * Carries a command's bytes to standard output or to a file behind one interface. Open or OpenLog
 * picks the target by comparing the path with "-" and keeps the choice in toStdout_, on which
 * Write and Finish then branch. Finish has to come last and its result counts: buffered text can
 * still fail there, and a file is committed there.
 */
#include "cli/Output.h"

#include <cerrno>
#include <cstdio>

#include "cli/Args.h"
#include "i18n/Format.h"
#include "i18n/SystemError.h"
#include "i18n/Terminal.h"

namespace sonvale::cli {
namespace {

std::string StdoutError(int err) {
    return i18n::Tr("cannot write to standard output: {}", i18n::SystemError(err));
}

}  // namespace

bool Output::Open(const std::string& path, std::string& error) {
    toStdout_ = path == "-";
    if (toStdout_) {
        return true;
    }
    // Called before the file is opened, so that no temporary exists while the signals are still
    // unhandled.
    RemoveTemporariesOnSignals();
    return file_.Open(path, error);
}

bool Output::OpenLog(const std::string& path, std::string& error) {
    toStdout_ = path == "-";
    return toStdout_ || file_.OpenInPlace(path, error);
}

bool Output::Write(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!toStdout_) {
        return file_.Write(bytes, error);
    }
    return WriteStdout(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       error);
}

bool Output::Finish(std::string& error) {
    if (toStdout_) {
        return FlushStdout(error);
    }
    if (!file_.Commit(error)) {
        return false;
    }
    if (!file_.Notice().empty()) {
        i18n::PrintLine(stderr, "sonvale-cli: " + i18n::Tr("note: {}", file_.Notice()));
    }
    return true;
}

bool WriteStdout(std::string_view text, std::string& error) {
    // Cleared so that an older error is not reported; if the failing call sets none, EIO stands
    // in.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        error = StdoutError(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool FlushStdout(std::string& error) {
    errno = 0;
    // The stream's error flag stays set, so ferror also catches an earlier failed write that a
    // successful flush would hide.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        error = StdoutError(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

void RefuseSameFile(const std::string& input, const std::string& output) {
    if (output != "-" && SameFile(input, output)) {
        throw UsageError{
            i18n::Tr("the output {} is the input file {}; writing it would destroy the input",
                     output, input)};
    }
}

}  // namespace sonvale::cli
