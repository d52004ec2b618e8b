#include "cli/Output.h"

#include <cstdio>

namespace sonvale::cli {

bool Output::Open(const std::string& path, std::string& error) {
    toStdout_ = path == "-";
    return toStdout_ || file_.Open(path, error);
}

bool Output::Write(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!toStdout_) {
        return file_.Write(bytes, error);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
}

bool Output::Finish(std::string& error) {
    if (!toStdout_) {
        return file_.Commit(error);
    }
    if (std::fflush(stdout) != 0) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
}

}  // namespace sonvale::cli
