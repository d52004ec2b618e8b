#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"

namespace sonvale::cli {

namespace {
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void PrintOverview(std::FILE* out) {
    std::fprintf(out,
                 "Usage: sonvale-cli COMMAND [OPTIONS]\n\n"
                 "Sonvale composes short pentatonic pieces shaped like classical Chinese verse.\n\n"
                 "Commands:\n");
    for (const Command& command : RegisteredCommands()) {
        std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
    }
    std::fprintf(out, "\nRun 'sonvale-cli COMMAND --help' for the options of a command.\n");
}
}  // namespace

CommandRegistration::CommandRegistration(const Command& command) {
    auto& commands = Registry();
    commands.push_back(command);
    std::sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) {
        return std::string(a.name) < std::string(b.name);
    });
}

const std::vector<Command>& RegisteredCommands() {
    return Registry();
}

}  // namespace sonvale::cli

int main(int argc, char** argv) {
    using namespace sonvale::cli;
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    if (all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        PrintOverview(stdout);
        return kExitOk;
    }
    for (const Command& command : RegisteredCommands()) {
        if (all[0] == command.name) {
            const std::vector<std::string> args(all.begin() + 1, all.end());
            if (std::find(args.begin(), args.end(), "--help") != args.end() ||
                std::find(args.begin(), args.end(), "-h") != args.end()) {
                std::fputs(command.usage, stdout);
                return kExitOk;
            }
            try {
                return command.run(args);
            } catch (const UsageError& error) {
                std::fprintf(stderr, "sonvale-cli %s: %s\n", command.name, error.message.c_str());
                std::fprintf(stderr, "Run 'sonvale-cli %s --help' for usage.\n", command.name);
                return kExitUsage;
            }
        }
    }
    std::fprintf(stderr, "sonvale-cli: unknown command '%s'\n", all[0].c_str());
    PrintOverview(stderr);
    return kExitUsage;
}
