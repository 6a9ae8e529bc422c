#pragma once
#include "core/AppState.h"

namespace parlevo {

class Dialogs;
class KnownFiles;
class LogText;
class RecoveryJournal;

/**
 * The close's questions and writes: today's log (unless it stays deleted), then the settings
 * with the log's font size; the journal goes when the log reached the disk or the user chose to
 * leave it deleted, and stays for the next start otherwise. known: the files this run read or
 * wrote (a file at LogPath that is not among them is asked about). orderlyEnd: a close nobody
 * answers (a signal, the session's end). Returns true when the close is cancelled.
 */
bool closeLog(AppState& s, KnownFiles& known, Dialogs& dialogs, const LogText& log, double fontSize,
              RecoveryJournal& runJournal, bool orderlyEnd);

} // namespace parlevo
