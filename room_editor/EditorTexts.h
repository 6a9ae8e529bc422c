/*
 * Holds the wording that the room editor and its file picker show, so that dialog code refers to
 * names instead of literal text. Fixed texts are inline constants, one object shared by every
 * source file that includes the header. Texts with a file name or characters put into them are
 * small functions that build a new string at each call.
 */
#pragma once
#include "core/StatusLabels.h"

#include <QString>

namespace parlevo::editor_texts {

/** The help text of a field, index 1 to 9 (empty for any other index); line breaks are CR LF. */
QString HelpText(int index);

// Form3
inline const QString kEditorCaption = QStringLiteral("データ設定");
inline const QString kClearAllQuestion = QStringLiteral("すべての項目をクリアしてもいいですか？");
// The position of a text is the number Form3::LogAction returns for it: 0 leaves the log, 1 clears
// it, 2 loads it. Reordering the array changes what a choice does.
inline const QString kLogActions[3] = {QStringLiteral("何もしない"), QStringLiteral("ログをクリアする"),
                                       QStringLiteral("ログがあれば読み込む")};

// Participant list editing
inline const QString kNamePrompt = QStringLiteral(
    "名前。「%C」から置換されます。参加者一覧の表示にも使われます。空白は使用できません。連続した半角スペース"
    "は１つになります。「%C」は無限ループになるため削除されます。");
inline const QString kTagPrompt = QStringLiteral(
    "タグ。「%V」から置換されます。顔文字、文字色など。使用しないなら空白でかまいません。キャンセルすると空白"
    "になります。「%V」は無限ループになるため削除されます。");
inline const QString kNothingSelected = QStringLiteral("対象が選択されてません。");
inline const QString kListFull = QStringLiteral("最大登録可能数を越えています。");

// Saving room data
inline const QString kNoDataFileName = QStringLiteral("データファイル名が入力されておりません。");
inline const QString kNoParticipants = QStringLiteral("参加者がいません。");
// The two warnings below each begin with a bullet, so one or both can follow this head as list
// lines.
inline const QString kWarningHead = QStringLiteral("注意！");
inline const QString kWarningNoQ = QStringLiteral("・発言テンプレートに%Qがないので発言が出力されません。");
inline const QString kWarningTitleT =
    QStringLiteral("・タイトルに%Tがあると無限ループをおこしますので%Tは削除しました。");
inline const QString kWriteFailed = QStringLiteral("データの書き込みに失敗しました。");
inline QString unstorableFileName(const QString& characters) {
    return QStringLiteral("データファイル名に、設定ファイルに記録できない文字「") + characters +
           QStringLiteral("」があります。別の名前にしてください。");
}
inline QString unstorableExtension(const QString& characters) {
    return QStringLiteral("拡張子に、データファイルに記録できない文字「") + characters +
           QStringLiteral("」があります。別の拡張子にしてください。");
}

// Form4
inline const QString kPickerCaption = QStringLiteral("データファイル読み込み");
inline const QString kPickerEmptyCaption = QStringLiteral("データファイルが存在しません");
// The name goes in as given; Form4 passes the shown form, not the file's bytes.
inline QString renamePrompt(const QString& name) {
    return name + QStringLiteral("の新しい名前を入力してください。");
}
inline QString deleteQuestion(const QString& name) {
    return name + QStringLiteral("を削除しても良いですか？");
}
// Rename refusals
inline const QString kRenameSlash = QStringLiteral("名前に「/」は使えません。");
// Form4 also shows this when a typed name cannot be turned into native bytes.
inline const QString kRenameNul = QStringLiteral("名前にNUL文字は使えません。");
// Form4::renameRefusal returns these refusals and uses an empty string for an accepted name, so
// none of them may be empty.
inline const QString kRenameDots = QStringLiteral("「.」と「..」は名前に使えません。");
inline QString renameTaken(const QString& name) {
    return name + QStringLiteral("はすでにあります。別の名前にしてください。");
}
/** The message for a failed load of a room data file. */
QString loadFailure(int error);

} // namespace parlevo::editor_texts
