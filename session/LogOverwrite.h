#pragma once
#include "core/AppState.h"
#include "durability/KnownFiles.h"
#include "durability/RecoveryJournal.h"
#include "platform/Dialogs.h"

#include <QStringList>

#include <optional>

namespace parlevo {

// No file that this run did not read or write itself is replaced without a question.

/** Whether writing over a path needs the user's word. */
enum class ReplaceCheck { Free, Ask };

/**
 * Free when nothing is at the path, or when what is there is the file this run recorded
 * there (read, written, or accepted); Ask for any other file.
 */
ReplaceCheck checkReplace(const std::optional<FileStamp>& onDisk, const std::optional<FileStamp>& remembered);
/** checkReplace for the file at path now and this run's record of it. */
ReplaceCheck checkReplaceAt(const QString& path, const KnownFiles& known);

// The close: today's log over a file the run did not read.

/** What the close does with the view's text. */
enum class LogCloseAction { Write, KeepBoth, Cancel };

/** Buttons of the close question, in order; closing the box counts as the last. */
inline const QStringList kCloseReplaceCaptions = {QStringLiteral("上書きする"), QStringLiteral("両方残す"),
                                                  QStringLiteral("キャンセル")};
/** The close question; besidePath is where "keep both" writes the view. */
QString closeReplaceQuestion(const QString& logPath, const QString& besidePath, const QString& newLine);

/**
 * Shows question with the close's buttons and maps the answer: Enter keeps both files;
 * Escape, or closing the box, is Cancel.
 */
LogCloseAction askWriteOrKeepBoth(Dialogs& dialogs, const QString& question);

/**
 * Asks before the close writes LogPath, when a file is there that this run did not read or
 * write. bySignal: no box is shown and the answer is KeepBoth (nothing is lost either way).
 */
LogCloseAction confirmLogWrite(const AppState& state, const KnownFiles& known, Dialogs& dialogs,
                               bool bySignal);

/**
 * Where "keep both" writes: logPath with "-2" (or the first free "-3", "-4", ...) put before
 * the first period of its file name: log/20250103.txt gives log/20250103-2.txt.
 */
QString besidePath(const QString& logPath);

/** Writes text + CR LF to besidePath(LogPath); 0 or the error. writtenTo gets the path. */
int writeTodayLogBeside(const AppState& state, const QString& text, KnownFiles& known,
                        QString* writtenTo = nullptr);
/** The same from a text read in its pieces: its first length units (formats/DailyLog.h). */
int writeTodayLogBeside(const AppState& state, const TextSnapshot& text, qsizetype length, KnownFiles& known);

// The room editor: "何もしない" with an extension whose log exists already.

/** What saving the room does about a log already at the new LogPath. */
enum class NewLogPathAction { Load, KeepView, Overwrite, Cancel };
inline const QStringList kNewLogPathCaptions = {QStringLiteral("読み込む"), QStringLiteral("上書きする"),
                                                QStringLiteral("キャンセル")};
QString newLogPathQuestion(const QString& newLogPath, const QString& newLine);

/**
 * When the room's new LogPath differs from the current one and holds a file this run did not
 * read or write, asks whether to load it (Load), keep the view and write over it at close
 * (Overwrite), or cancel the save (Cancel); KeepView, without a question, otherwise. After a
 * save answered Overwrite the caller records the file there (KnownFiles::rememberNow) as one the
 * close may replace.
 */
NewLogPathAction confirmNewLogPath(const AppState& state, const KnownFiles& known, const QString& newLogPath,
                                   Dialogs& dialogs);

} // namespace parlevo
