/*
 * Runs the command-line program: the first argument picks a command and the remaining ones go to
 * its run function, whose result becomes the exit status. Help requests are answered on standard
 * output before run is reached. Commands report trouble by throwing, and main turns UsageError,
 * Failure and std::bad_alloc into a message on standard error and a status. With no command, or an
 * unknown one, the command list goes to standard error with the usage status.
 */
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "i18n/Catalogue.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#if SONVALE_WITH_QT
#include "notation/qt/QtMessages.h"
#endif

namespace sonvale::cli {

std::vector<const Command*> Commands() {
    // CommandList.h is included inside the braces, so each SONVALE_CLI_COMMAND(name) in it becomes
    // the element &name. Both the printed command list and the dispatch in main read this vector.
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
    std::string text(
        i18n::Translate("Usage: sonvale-cli COMMAND [OPTIONS]\n\n"
                        "Sonvale composes short pentatonic pieces shaped like "
                        "classical Chinese verse.\n\n"
                        "Commands:\n"));
    for (const Command* command : Commands()) {
        std::string name = command->name;
        // Pads to 10 columns so that the summaries line up: "show" gets six spaces. The max keeps
        // a longer name whole, which a plain resize to 10 would cut.
        name.resize(std::max<std::size_t>(name.size(), 10), ' ');
        text += "  " + name + " " + std::string(i18n::Translate(command->summary)) + "\n";
    }
    text += i18n::Translate("\nRun 'sonvale-cli COMMAND --help' for the options of a command.\n");
    i18n::PrintText(out, text);
}

// "sonvale-cli: message" or "sonvale-cli show: message" on standard error.
void PrintError(const std::string& who, const std::string& message) {
    i18n::PrintLine(stderr, who + ": " + message);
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
            // Either help flag wins anywhere after the command, even beside invalid options, since
            // run has not yet looked at them.
            if (std::find(args.begin(), args.end(), "--help") != args.end() ||
                std::find(args.begin(), args.end(), "-h") != args.end()) {
                sonvale::i18n::PrintText(stdout, sonvale::i18n::Translate(command.usage));
                return kExitOk;
            }
            try {
                return command.run(args);
            } catch (const UsageError& error) {
                PrintError(std::string("sonvale-cli ") + command.name, error.message);
                sonvale::i18n::PrintLine(
                    stderr,
                    sonvale::i18n::Tr("Run 'sonvale-cli {} --help' for usage.", command.name));
                return kExitUsage;
            } catch (const Failure& failure) {
                // What the command printed comes first, then why it stopped.
                std::fflush(stdout);
                PrintError(std::string("sonvale-cli ") + command.name, failure.message);
                return kExitFailure;
            } catch (const std::bad_alloc&) {
                // Unwound to here, so every temporary of the command is gone.
                std::fflush(stdout);
                PrintError(std::string("sonvale-cli ") + command.name,
                           sonvale::i18n::Tr("out of memory"));
                return kExitFailure;
            }
        }
    }
    // Reached only when no name matched: a match returns or throws from inside the loop.
    PrintError("sonvale-cli", sonvale::i18n::Tr("unknown command '{}'", all[0]));
    PrintOverview(stderr);
    return kExitUsage;
}
