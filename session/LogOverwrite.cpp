/*
 * Decides whether a log may go to a path where a file already stands, and asks the user when it
 * may not. The file's present stamp is compared with the one KnownFiles recorded; a Free result
 * skips the dialog, and otherwise the button index becomes an action. The functions that ask only
 * return that action. Writing is left to the caller, with writeTodayLogBeside serving the "keep
 * both" answer.
 */
#include "session/LogOverwrite.h"

#include "durability/FileAccess.h"
#include "formats/DailyLog.h"

namespace parlevo {

ReplaceCheck checkReplace(const std::optional<FileStamp>& onDisk,
                          const std::optional<FileStamp>& remembered) {
    // A recorded path is not enough: if the file's stamp has changed since, the answer is Ask,
    // just as for a file with no record.
    if (!onDisk || (remembered && *remembered == *onDisk))
        return ReplaceCheck::Free;
    return ReplaceCheck::Ask;
}

ReplaceCheck checkReplaceAt(const QString& path, const KnownFiles& known) {
    return checkReplace(stampOf(path), known.recorded(path));
}

QString closeReplaceQuestion(const QString& logPath, const QString& beside, const QString& newLine) {
    return logPath + QStringLiteral("には、この起動中に読み込んでいないファイルがあります。") + newLine +
           QStringLiteral("上書きする：そのファイルを今のログで置き換えます。") + newLine +
           QStringLiteral("両方残す：今のログを") + beside + QStringLiteral("に保存します。") + newLine +
           QStringLiteral("キャンセル：終了しません。");
}

LogCloseAction askWriteOrKeepBoth(Dialogs& dialogs, const QString& question) {
    const int keepBoth = 1;
    // With three captions this is 2, which has no case below, so closing the box reaches default
    // and cancels.
    const int closed = int(kCloseReplaceCaptions.size()) - 1;
    switch (dialogs.choose(question, kCloseReplaceCaptions, keepBoth, closed)) {
    case 0:
        return LogCloseAction::Write;
    case 1:
        return LogCloseAction::KeepBoth;
    default:
        return LogCloseAction::Cancel;
    }
}

LogCloseAction confirmLogWrite(const AppState& state, const KnownFiles& known, Dialogs& dialogs,
                               bool bySignal) {
    if (checkReplaceAt(state.LogPath, known) == ReplaceCheck::Free)
        return LogCloseAction::Write;
    // Tested after the Free check, so a close by signal still writes LogPath itself when no
    // unknown file is there.
    if (bySignal)
        return LogCloseAction::KeepBoth;
    // Escape stays open.
    return askWriteOrKeepBoth(dialogs,
                              closeReplaceQuestion(state.LogPath, besidePath(state.LogPath), state.NewLine));
}

QString besidePath(const QString& logPath) {
    const qsizetype slash = logPath.lastIndexOf(QLatin1Char('/'));
    // Searching after the last slash keeps a period in a directory name out of it: "a.b/log" gives
    // "a.b/log-2". Without a slash, slash is -1 and the search starts at 0.
    qsizetype dot = logPath.indexOf(QLatin1Char('.'), slash + 1);
    if (dot < 0)
        dot = logPath.size();
    for (int n = 2;; ++n) {
        const QString candidate =
            logPath.left(dot) + QLatin1Char('-') + QString::number(n) + logPath.mid(dot);
        if (!pathExists(candidate))
            return candidate;
    }
}

int writeTodayLogBeside(const AppState& state, const QString& text, KnownFiles& known, QString* writtenTo) {
    const QString path = besidePath(state.LogPath);
    // Set before the write, so the caller has the path even when an error is returned.
    if (writtenTo)
        *writtenTo = path;
    return writeLogFile(path, state.LogDir, text, known);
}

int writeTodayLogBeside(const AppState& state, const TextSnapshot& text, qsizetype length,
                        KnownFiles& known) {
    return writeLogFile(besidePath(state.LogPath), state.LogDir, text, length, known);
}

QString newLogPathQuestion(const QString& newLogPath, const QString& newLine) {
    return newLogPath + QStringLiteral("はすでにあります。") + newLine +
           QStringLiteral("読み込む：そのログを読み込みます（今のログは保存されません）。") + newLine +
           QStringLiteral("上書きする：今のログを残し、終了時にそのファイルを上書きします。") + newLine +
           QStringLiteral("キャンセル：保存を取り消します。");
}

NewLogPathAction confirmNewLogPath(const AppState& state, const KnownFiles& known, const QString& newLogPath,
                                   Dialogs& dialogs) {
    // An unchanged path needs no question here, whatever file it holds; confirmLogWrite checks
    // that path at the close.
    if (newLogPath == state.LogPath || checkReplaceAt(newLogPath, known) == ReplaceCheck::Free)
        return NewLogPathAction::KeepView;
    // Loading drops the view, overwriting drops the file: Enter and Escape cancel the save.
    const int cancel = int(kNewLogPathCaptions.size()) - 1;
    // The case numbers follow the order of kNewLogPathCaptions, so the two must change together.
    switch (
        dialogs.choose(newLogPathQuestion(newLogPath, state.NewLine), kNewLogPathCaptions, cancel, cancel)) {
    case 0:
        return NewLogPathAction::Load;
    case 1:
        return NewLogPathAction::Overwrite;
    default:
        return NewLogPathAction::Cancel;
    }
}

} // namespace parlevo
