#pragma once
#include "core/StatusLabels.h"
#include "durability/FileErrors.h"
#include "platform/ProgramName.h"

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
inline const QString kGuideCaption = QStringLiteral("ユーザーガイド");
/** %1: the places looked in, one a line. */
inline const QString kGuideMissing =
    QStringLiteral("ユーザーガイドが見つかりません。次の場所を探しました。\r\n%1");
inline const QString kAboutLicence =
    QStringLiteral("ライセンス: %1（自由ソフトウェアです。法律の許す限り、無保証です。）");
inline const QString kAboutDirectory = QStringLiteral("アプリケーションフォルダ: %1");
inline const QString kAboutOpenDirectory = QStringLiteral("フォルダを開く");
inline const QString kAboutQt = QStringLiteral("Qt %1 を使っています。");
/** Ctrl+O on a desktop with nothing to show a folder with: the path, to open by hand. */
inline QString logFolderNotShown(const QString& path, const QString& newLine) {
    return QStringLiteral("ログフォルダを開けませんでした。") + newLine + QStringLiteral("ログフォルダ: ") +
           path;
}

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
                             fileErrorWording(error) + QStringLiteral("）")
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
