#pragma once
#include "app/CommandLine.h"

#include <string>

namespace parlevo {

/** How a command-line export ended: the exit code, and what to print (each a line). */
struct CommandLineExportResult {
    int exitCode = 0;
    std::string out; ///< the files written, when a picture was split into several
    std::string err; ///< the one-line message of a failure
};

/**
 * `--export OUT LOG` inside a running QApplication, without the chat window: reads LOG (CP932,
 * as the program writes logs), renders it as HTML when its extension is htm or html, else as
 * plain text in the interface's font, and writes OUT atomically. Reads no settings and writes
 * nothing but OUT (or its numbered parts).
 */
CommandLineExportResult runCommandLineExport(const ExportArguments& arguments);

} // namespace parlevo
