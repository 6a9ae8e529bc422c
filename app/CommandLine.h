#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace parlevo {

/** What the command line asks for before any window exists. */
struct CommandLineAnswer {
    std::string text; ///< printed on standard output, or on standard error when toStderr
    int exitCode = 0;
    bool toStderr = false;
};

/**
 * Reads --help and --version (also -h, -v) from the arguments. Returns what to print and the
 * exit code when one of them is given; an option that is neither ours nor Qt's (-platform,
 * -style, -reverse, ...) gets a line on standard error and exit code 2; with no display to open
 * (Qt would abort) a line on standard error and exit code 1. Else nothing: the program then
 * starts as usual. Needs no QApplication and no display. environment reads a variable
 * (qEnvironmentVariable by default).
 */
std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv);
std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::function<QString(const char*)>& environment);

} // namespace parlevo
