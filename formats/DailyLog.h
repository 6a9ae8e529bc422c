#pragma once
#include "core/Module1.h"
#include "durability/JournalFormat.h"
#include "durability/KnownFiles.h"
#include "durability/RecoveryJournal.h"

#include <vector>

namespace parlevo {

/** Today's log under extension: LogDir + LogDate + "." + extension. */
QString todaysLogPath(const AppState& state, const QString& extension);

/** The header expanded with the kind "HEADER", then NewLine. */
QString NewLogText(Module1& m);

/**
 * The whole of today's log (LogPath), or NewLogText() when it cannot be read; makes LogDir
 * when missing. A file read whole is recorded in known as read by this run, and read (when
 * given) gets the digest of its bytes, or no file when none was read. A file whose text memory
 * cannot hold, decoded or shown in the log view (shownLogBytes), counts as unreadable.
 */
QString LoadTodayLog(Module1& m, KnownFiles& known, FileDigest* read = nullptr);

/** Today's log file is read and decoded in stretches of this size (cut at line feeds). */
inline constexpr qsizetype kLogStretchBytes = qsizetype(2) << 20;

/**
 * LoadTodayLog in pieces that are never joined: the file read and decoded a stretch at a time
 * on every core at once (readTextInStretches, fromCp932OnThisThread), with the digest of each
 * stretch taken as it is read; so neither the file nor its text is ever held whole beside the
 * other. The log view takes them as they are (LogView::setTextInPieces).
 */
std::vector<QString> LoadTodayLogPieces(Module1& m, KnownFiles& known, FileDigest* read = nullptr);

/** The pieces as one text. */
QString joinedText(const std::vector<QString>& pieces);

/**
 * The memory the log view and the log's writing take at most for text: an allocation that fails
 * inside Qt's document cannot be survived, so a text is measured before it goes in. It grows with
 * the text's length alone: the document holds a window of its end, not a block per line.
 */
qint64 shownLogBytes(QStringView text);
qint64 shownLogBytes(qsizetype length);

/**
 * Writes text + CR LF to LogPath (atomically; LogDir made when missing). Returns 0, or the
 * number of the failure: the caller asks the user, since the day's text is not on disk.
 * The file written is recorded in known as written by this run. Whether a file there may be
 * replaced is the caller's question first (session/LogOverwrite.h).
 */
int WriteTodayLog(const AppState& state, const QString& text, KnownFiles& known);

/** The same write to any log path: text + CR LF at path, logDir made when missing. */
int writeLogFile(const QString& path, const QString& logDir, const QString& text, KnownFiles& known);
/**
 * The same write from a text held elsewhere, read in its pieces: its first `length` units and
 * CR LF, encoded and written a block at a time (the whole text and its whole encoding are never
 * made). The bytes are logFileBytes of those units.
 */
int writeLogFile(const QString& path, const QString& logDir, const TextSnapshot& text, qsizetype length,
                 KnownFiles& known);

/** The bytes a log file holds for text: text in CP932 and one CR LF. */
QByteArray logFileBytes(const QString& text);

/** The view's text as a close writes it: without its trailing line breaks (the file gets one). */
QString withoutTrailingLineBreaks(const QString& text);

/** The delete command: asks, deletes LogPath, tells the outcome, sets LogDeleted. */
void DeleteTodayLog(AppState& state, Dialogs& dialogs);

} // namespace parlevo
