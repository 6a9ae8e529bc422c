#pragma once
#include "app/CommandLine.h"

#include <QStringList>
#include <optional>
#include <string>

namespace parlevo {

/** How a command-line export ended: the exit code, and what to print (each a line). */
struct CommandLineExportResult {
    int exitCode = 0;
    std::string out; ///< the files written, when a picture was split into several
    std::string err; ///< the one-line message of a failure
};

/** An option's name without its dashes and any "=value"; empty for an argument that is no option. */
QString optionName(const QString& argument);
/** How many values follow --export's option of this name (without dashes): 0 or 1; -1 for none of its
 * options. */
int exportOptionValues(const QString& name);
/**
 * Reads --export's options (--width N, --lines A-B, --page a4|letter, --many-files, also as
 * --name=value) into options; what is wrong with one, as a line for standard error, else nothing.
 */
std::optional<QString> readExportOptions(const QStringList& arguments, ExportArguments* options);
/** The first of --export's options given without --export, else nothing. */
std::optional<QString> exportOptionWithoutExport(const QStringList& arguments);

/**
 * `--export OUT LOG` inside a running QApplication, without the chat window: reads LOG (CP932,
 * as the program writes logs), renders it (or the lines asked for) as HTML when its extension
 * is htm or html, else as plain text in the interface's font, and writes OUT atomically,
 * replacing it without asking. A LOG that is no file, or too large to read, is told as such; a
 * picture that would make more than kMaxPartsUnasked files is refused unless --many-files.
 * Reads no settings and writes nothing but OUT (or its numbered parts).
 */
CommandLineExportResult runCommandLineExport(const ExportArguments& arguments);

} // namespace parlevo
