#pragma once
#include "app/DisplayProbe.h"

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
 * `--export OUT LOG [--width N] [--lines A-B] [--page a4|letter] [--many-files]`: the picture or
 * PDF to make and the log to make it of, as given, and how.
 */
struct ExportArguments {
    QString out;
    QString log;
    int width = 0;          ///< a picture's CSS width; 0: the default
    int firstLine = 0;      ///< the scene's lines, from 1 (0: the whole log)
    int lastLine = 0;       ///< its last line (0: to the log's end)
    QString page;           ///< "a4" or "letter"; empty: by the locale
    bool manyFiles = false; ///< a picture may make more files than are made unasked
    /** No display to open (none named, or it does not answer): the export runs offscreen. */
    bool offscreen = false;
};

/**
 * Reads --help and --version (also -h, -v) from the arguments. Returns what to print and the
 * exit code when one of them is given; an option that is neither ours nor Qt's (-platform,
 * -style, -reverse, ...) gets a line on standard error and exit code 2; with no display to open
 * (Qt would abort: none named, or the one named does not answer) a line on standard error
 * naming what could not be reached, and exit code 1. Else nothing: the program then
 * starts as usual. --export takes OUT (ending in .png or .pdf) and LOG after it, else a line on
 * standard error and exit code 2; with them no display is needed. Needs no QApplication and no
 * display. environment reads a variable (qEnvironmentVariable by default); probe asks a
 * display whether it answers (systemDisplayProbe by default).
 */
std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv);
std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::function<QString(const char*)>& environment,
                                                   const DisplayProbe& probe);

/** The export the arguments ask for (after answerCommandLine let them through), else nothing. */
std::optional<ExportArguments> exportArguments(int argc, char** argv);
std::optional<ExportArguments> exportArguments(int argc, char** argv,
                                               const std::function<QString(const char*)>& environment,
                                               const DisplayProbe& probe);

} // namespace parlevo
