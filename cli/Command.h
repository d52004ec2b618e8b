#pragma once

#include <string>
#include <vector>

namespace sonvale::cli {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file that cannot be read or written, or is malformed
inline constexpr int kExitUsage = 2;    // bad arguments

// Thrown for a file that cannot be read or written, or is malformed; main
// prints it after the command's name and exits with kExitFailure. Bad
// arguments are a UsageError (cli/Args.h).
struct Failure {
    std::string message;
};

struct Command {
    const char* name;
    const char* summary;
    const char* usage;  // full --help text
    int (*run)(const std::vector<std::string>& args);
};

#define SONVALE_CLI_COMMAND(name) extern const Command name;
#include "cli/CommandList.h"
#undef SONVALE_CLI_COMMAND

// Every command, sorted by name.
std::vector<const Command*> Commands();

}  // namespace sonvale::cli
