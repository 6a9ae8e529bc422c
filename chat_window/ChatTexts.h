#pragma once
#include "core/StatusLabels.h"

#include <QString>

// The chat window's own texts: captions, labels and messages.
namespace parlevo::chat_texts {

inline const QString kCaption = QStringLiteral("Parlevo");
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

} // namespace parlevo::chat_texts
