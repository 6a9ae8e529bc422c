#pragma once
#include "core/StatusLabels.h"
#include "toolkit/core/ProgramName.h"

#include <QString>

// The chat window's own texts: captions, labels and messages.
namespace parlevo::chat_texts {

inline const QString& kCaption = kProgramName;
inline const QString kSendCaption = QStringLiteral("送信");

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
/** Asked at start when the last run ended without writing its log; the first button restores. */
inline QString recoveryQuestion(const QString& logPath, bool today, const QString& newLine) {
    return QStringLiteral("前回は正しく終了しなかったため、ログが保存されていません。") + newLine + logPath +
           newLine +
           (today ? QStringLiteral("このログを復元しますか？")
                  : QStringLiteral("このログを復元して、このファイルに保存しますか？"));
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
inline QString journalWriteFailed(int error, const QString& newLine) {
    return QStringLiteral("ログの控えの書き込み時に、エラー") + QString::number(error) +
           QStringLiteral("が発生しました。") + newLine +
           QStringLiteral("ログは終了時に保存されますが、それまでに異常終了すると失われます。");
}

// A second copy on the same application directory
inline QString alreadyRunning(const QString& appDir, const QString& newLine) {
    return QStringLiteral("このフォルダの") + kProgramName + QStringLiteral("はすでに起動しています。") +
           newLine + appDir;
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
