#pragma once
#include <optional>
#include <string>

namespace parlevo {

/** What the command line asks for before any window exists. */
struct CommandLineAnswer {
    std::string text; ///< printed on standard output
    int exitCode = 0;
};

/**
 * Reads --help and --version (also -h, -v) from the arguments. Returns what to print and the
 * exit code when one of them is given, else nothing: the program then starts as usual. Needs
 * no QApplication and no display. Any other argument is left alone, since Qt's own options
 * (-platform, -style, -reverse, ...) come the same way.
 */
std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv);

} // namespace parlevo
