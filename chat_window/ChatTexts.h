#pragma once
#include "core/StatusLabels.h"
#include "platform/ProgramName.h"

#include <QDateTime>
#include <QString>

// The chat window's own texts: captions, labels and messages.
namespace parlevo::chat_texts {

inline const QString& kCaption = kProgramName;
inline const QString kSendCaption = QStringLiteral("送信");
// What a screen reader calls the window's fields.
inline const QString kInputLineName = QStringLiteral("発言");
inline const QString kLogViewName = QStringLiteral("ログ");
inline const QString kParticipantListName = QStringLiteral("参加者一覧");
inline const QString kPreviewName = QStringLiteral("プレビュー");
// The About box (its menu item is its caption).
inline const QString kAboutCaption = QStringLiteral("Parlevoについて");
inline const QString kAboutLicence =
    QStringLiteral("ライセンス: %1（自由ソフトウェアです。法律の許す限り、無保証です。）");
inline const QString kAboutDirectory = QStringLiteral("アプリケーションフォルダ: %1");
inline const QString kAboutOpenDirectory = QStringLiteral("フォルダを開く");
inline const QString kAboutQt = QStringLiteral("Qt %1 を使っています。");

// Posting
inline const QString kNoSpeaker = QStringLiteral("発言者が選択されていません。");
inline const QString kWordsHoldQ = QStringLiteral("発言に「%Q」が含まれていると書き込みできません。");
inline const QString kNameHoldsC =
    QStringLiteral("名前に「%C」が含まれていると書き込みできません。参加者設定をやりなおしてください。");
inline const QString kTagHoldsV =
    QStringLiteral("タグに「%V」が含まれていると書き込みできません。参加者設定をやりなおしてください。");

// Auto-target captions, by mode
inline const QString kAutoTageOff = QStringLiteral("オートターゲット－オフ");
inline const QString kAutoTageInOrder = QStringLiteral("オートターゲット－順番");
inline const QString kAutoTageRandom = QStringLiteral("オートターゲット－乱数");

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
inline const QString kJournalMended =
    QStringLiteral("ログの控えの一部が壊れていましたが、最後の変更まで復元できます。");
/** Ctrl+O on a desktop with nothing to show a folder with: the path, to open by hand. */
inline QString logFolderNotShown(const QString& path, const QString& newLine) {
    return QStringLiteral("ログフォルダを開けませんでした。") + newLine + QStringLiteral("ログフォルダ: ") +
           path;
}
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

// A second copy on the same application directory
inline QString processIdNote(qint64 pid) {
    return pid > 0 ? QStringLiteral("（プロセスID ") + QString::number(pid) + QStringLiteral("）")
                   : QString();
}
/** pid 0 when the lock does not say. */
inline QString alreadyRunning(const QString& appDir, qint64 pid, const QString& newLine) {
    return QStringLiteral("このフォルダの") + kProgramName + QStringLiteral("はすでに起動しています") +
           processIdNote(pid) + QStringLiteral("。") + newLine + appDir;
}
/** A lock written on another computer (a shared folder): whether that copy still runs cannot be seen. */
inline QString runningElsewhere(const QString& appDir, const QString& computer, qint64 pid,
                                const QString& lockPath, const QString& newLine) {
    const QString where =
        computer.isEmpty() ? QString() : QStringLiteral("（") + computer + QStringLiteral("）");
    return QStringLiteral("このフォルダの") + kProgramName + QStringLiteral("は、別のコンピュータ") + where +
           QStringLiteral("ですでに起動しています") + processIdNote(pid) + QStringLiteral("。") + newLine +
           appDir + newLine + QStringLiteral("そのコンピュータの") + kProgramName +
           QStringLiteral("が終了しているなら、次のファイルを削除してから起動してください。") + newLine +
           lockPath;
}
/** The usual words for an error number. */
inline QString errorWording(int error) {
    switch (error) {
    case 52:
        return QStringLiteral("ファイル名が正しくありません");
    case 53:
        return QStringLiteral("ファイルが見つかりません");
    case 61:
        return QStringLiteral("ディスクの空き容量が足りません");
    case 70:
        return QStringLiteral("アクセスが拒否されました");
    case 76:
        return QStringLiteral("パスが見つかりません");
    default:
        return QStringLiteral("入出力エラーです");
    }
}
// Why the lock file in the way cannot be taken over
inline const QString kLockIsDirectory = QStringLiteral("ロックファイルの名前のフォルダがあります");
inline const QString kLockIsNoFile = QStringLiteral("ロックファイルが通常のファイルではありません");
inline const QString kLockUnreadable = QStringLiteral("ロックファイルを読み取れません");
inline const QString kLockIsOtherFile = QStringLiteral("この名前のファイルは、ロックファイルではありません");
inline QString lockOfGoneRun(qint64 pid) {
    return QStringLiteral("前回の") + kProgramName + processIdNote(pid) +
           QStringLiteral("が残したロックファイルを削除できません");
}
/** Said when no running copy holds the lock file, yet it cannot be taken over; the run ends. */
inline QString lockInTheWay(const QString& lockPath, const QString& why, int error, bool folder,
                            bool journalKept, const QString& newLine) {
    return QStringLiteral("このフォルダのロックファイルを引き継げないため、起動できません。") + newLine +
           lockPath + newLine + why +
           (error != 0 ? QStringLiteral("（エラー") + QString::number(error) + QStringLiteral(": ") +
                             errorWording(error) + QStringLiteral("）")
                       : QString()) +
           QStringLiteral("。") + newLine +
           (folder ? QStringLiteral("このフォルダを別の場所に移してから、もう一度起動してください。")
                   : QStringLiteral("このファイルを削除してから、もう一度起動してください。")) +
           (journalKept ? newLine + QStringLiteral("前回のログの控えは残してあり、そのときに復元できます。")
                        : QString());
}

/** Said at every start while the program's own folder has a name the program cannot use. */
inline QString programFolderPassedOver(const QString& shownFolder, const QString& appDir,
                                       const QString& newLine) {
    return QStringLiteral("このプログラムのフォルダの名前には扱えない文字が含まれているため、") +
           QStringLiteral("設定とログは次のフォルダに保存します。") + newLine + appDir + newLine +
           QStringLiteral("プログラムのフォルダ: ") + shownFolder + newLine +
           QStringLiteral("フォルダの名前を変えると、次からはそのフォルダを使います。");
}

} // namespace parlevo::chat_texts
