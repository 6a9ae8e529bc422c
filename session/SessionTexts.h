#pragma once
#include <QDateTime>
#include <QString>

// The session's own texts: the start's question, the close's, the recovery's, the journal's warning.
namespace parlevo::session_texts {

// Start-up (the status labels: core/StatusLabels.h)
inline QString roomFileQuestion(int error, const QString& newLine) {
    return QStringLiteral("データファイルの読み込み時に、エラー") + QString::number(error) +
           QStringLiteral("が発生しました。") + newLine + QStringLiteral("サンプルデータをセットしますか？");
}

// Shut-down
inline const QString kLogDeletedQuestion =
    QStringLiteral("ログファイルが削除されています。ログファイルを保存しますか？");
inline const QString kLogRefusedQuestion = QStringLiteral("ファイルに書き込みが出来ません。終了しますか？");
inline const QString kYes = QStringLiteral("はい");
inline const QString kNo = QStringLiteral("いいえ");

// The recovery journal
/** The first line of the recovery question: how the last run ended. */
inline const QString kRunNotEnded =
    QStringLiteral("前回は正しく終了しなかったため、ログが保存されていません。");
inline const QString kRunEndedLogUnwritten =
    QStringLiteral("前回は、ログファイルに書き込みが出来ないまま終了したため、ログが保存されていません。");
inline const QString kRunEndedLogDeleted =
    QStringLiteral("前回は、ログファイルが削除されたまま終了したため、ログが保存されていません。");
/** A moment as the program writes one (the footer's form): 2025年01月03日 09時05分. */
inline QString shownTime(const QDateTime& t) {
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    const QDate d = t.date();
    return QString::number(d.year()) + QStringLiteral("年") + two(d.month()) + QStringLiteral("月") +
           two(d.day()) + QStringLiteral("日 ") + two(t.time().hour()) + QStringLiteral("時") +
           two(t.time().minute()) + QStringLiteral("分");
}
/** What a damaged journal still gives back: up to its last whole change, at a recorded time. */
inline QString journalPartial(const QString& changedAt) {
    return QStringLiteral("ログの控えが途中から壊れていたため、") + changedAt +
           QStringLiteral("までの変更しか復元できません。");
}
/** The same for a journal that recorded no time; lastWritten: when the file was last written. */
inline QString journalPartialUntimed(const QString& lastWritten) {
    return QStringLiteral("ログの控えが途中から壊れていたため、途中までの変更しか復元できません（控えの最後の"
                          "書き込み：") +
           lastWritten + QStringLiteral("）。");
}
/** What a journal that stopped taking changes (a full disk, a file-size limit) gives back. */
inline QString journalStopped(const QString& changedAt) {
    return QStringLiteral("ログの控えに書き込みが出来なくなったため、") + changedAt +
           QStringLiteral("までの変更しか復元できません。");
}
inline const QString kJournalStoppedUntimed =
    QStringLiteral("ログの控えに書き込みが出来なくなったため、途中までの変更しか復元できません。");
inline const QString kJournalMended =
    QStringLiteral("ログの控えの一部が壊れていましたが、最後の変更まで復元できます。");
inline QString damagedJournalKept(const QString& asidePath) {
    return QStringLiteral("壊れた控えは、") + asidePath + QStringLiteral("に残してあります。");
}
/**
 * Asked at start when the last run ended without writing its log; the first button restores.
 * cause: how the run ended (above); damage: empty, or what a damaged journal gives back and
 * where it is kept.
 */
inline QString recoveryQuestion(const QString& cause, const QString& logPath, const QString& damage,
                                bool today, const QString& newLine) {
    return cause + newLine + logPath + newLine + (damage.isEmpty() ? QString() : damage + newLine) +
           (today ? QStringLiteral("このログを復元しますか？")
                  : QStringLiteral("このログを復元して、このファイルに保存しますか？"));
}
/** Before a restored log is written over another day's file (buttons: kCloseReplaceCaptions). */
inline QString recoveryReplaceQuestion(const QString& logPath, const QString& besidePath,
                                       const QString& newLine) {
    return logPath + QStringLiteral("には、すでにファイルがあります。") + newLine +
           QStringLiteral("上書きする：そのファイルを復元したログで置き換えます。") + newLine +
           QStringLiteral("両方残す：復元したログを") + besidePath + QStringLiteral("に保存します。") +
           newLine + QStringLiteral("キャンセル：復元せず、ログの控えを残します。");
}
/** Before a restored log goes into the view over today's file, changed since the last run read it. */
inline QString recoveryChangedQuestion(const QString& logPath, const QString& besidePath,
                                       const QString& newLine) {
    return logPath + QStringLiteral("は、前回の起動で読み込んだ後に変更されています。") + newLine +
           QStringLiteral("上書きする：復元したログを表示し、終了時にそのファイルを置き換えます。") +
           newLine + QStringLiteral("両方残す：復元したログを") + besidePath +
           QStringLiteral("に保存し、そのファイルを表示します。") + newLine +
           QStringLiteral("キャンセル：復元せず、ログの控えを残します。");
}
inline QString recoveryKeptAside(const QString& asidePath) {
    return QStringLiteral("復元しなかったログは、") + asidePath + QStringLiteral("に残してあります。");
}
inline QString recoveryWritten(const QString& logPath) {
    return QStringLiteral("ログを") + logPath + QStringLiteral("に保存しました。");
}
inline QString recoveryWriteFailed(int error, const QString& asidePath, const QString& newLine) {
    return QStringLiteral("ログの保存時に、エラー") + QString::number(error) +
           QStringLiteral("が発生しました。") + newLine + QStringLiteral("ログは、") + asidePath +
           QStringLiteral("に残してあります。");
}
/** Said once, at the start that finds a journal it cannot use; where: where that file now is. */
inline QString journalUnreadable(int error, const QString& where, const QString& newLine) {
    return QStringLiteral("前回のログの控えの読み込み時に、エラー") + QString::number(error) +
           QStringLiteral("が発生したため、ログを復元できませんでした。") + newLine +
           QStringLiteral("控えは、") + where + QStringLiteral("に残してあります。");
}
inline QString journalBroken(const QString& where, const QString& newLine) {
    return QStringLiteral("前回のログの控えが壊れていたため、ログを復元できませんでした。") + newLine +
           QStringLiteral("控えは、") + where + QStringLiteral("に残してあります。");
}
inline QString journalWriteFailed(int error, const QString& newLine) {
    return QStringLiteral("ログの控えの書き込み時に、エラー") + QString::number(error) +
           QStringLiteral("が発生しました。") + newLine +
           QStringLiteral("ログは終了時に保存されますが、それまでに異常終了すると失われます。");
}

} // namespace parlevo::session_texts
