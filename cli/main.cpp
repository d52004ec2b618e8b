#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "i18n/Catalogue.h"
#include "i18n/Format.h"
#if SONVALE_WITH_QT
#include "notation/qt/QtMessages.h"
#endif

namespace sonvale::cli {

std::vector<const Command*> Commands() {
    std::vector<const Command*> commands = {
#define SONVALE_CLI_COMMAND(name) &name,
#include "cli/CommandList.h"
#undef SONVALE_CLI_COMMAND
    };
    std::sort(commands.begin(), commands.end(), [](const Command* a, const Command* b) {
        return std::string(a->name) < std::string(b->name);
    });
    return commands;
}

namespace {

void PrintOverview(std::FILE* out) {
    std::fputs(i18n::Translate("Usage: sonvale-cli COMMAND [OPTIONS]\n\n"
                               "Sonvale composes short pentatonic pieces shaped like classical "
                               "Chinese verse.\n\n"
                               "Commands:\n")
                   .data(),
               out);
    for (const Command* command : Commands()) {
        std::fprintf(out, "  %-10s %s\n", command->name, i18n::Translate(command->summary).data());
    }
    std::fputs(i18n::Translate("\nRun 'sonvale-cli COMMAND --help' for the options of a command.\n")
                   .data(),
               out);
}

}  // namespace
}  // namespace sonvale::cli

int main(int argc, char** argv) {
    using namespace sonvale::cli;
#if SONVALE_WITH_QT
    sonvale::RouteQtMessages("sonvale-cli");
#endif
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    if (all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        PrintOverview(stdout);
        return kExitOk;
    }
    for (const Command* found : Commands()) {
        const Command& command = *found;
        if (all[0] == command.name) {
            const std::vector<std::string> args(all.begin() + 1, all.end());
            if (std::find(args.begin(), args.end(), "--help") != args.end() ||
                std::find(args.begin(), args.end(), "-h") != args.end()) {
                std::fputs(sonvale::i18n::Translate(command.usage).data(), stdout);
                return kExitOk;
            }
            try {
                return command.run(args);
            } catch (const UsageError& error) {
                std::fprintf(stderr, "sonvale-cli %s: %s\n", command.name, error.message.c_str());
                std::fprintf(
                    stderr, "%s\n",
                    sonvale::i18n::Tr("Run 'sonvale-cli {} --help' for usage.", command.name)
                        .c_str());
                return kExitUsage;
            } catch (const Failure& failure) {
                // What the command printed comes first, then why it stopped.
                std::fflush(stdout);
                std::fprintf(stderr, "sonvale-cli %s: %s\n", command.name, failure.message.c_str());
                return kExitFailure;
            }
        }
    }
    std::fprintf(stderr, "sonvale-cli: %s\n",
                 sonvale::i18n::Tr("unknown command '{}'", all[0]).c_str());
    PrintOverview(stderr);
    return kExitUsage;
}
