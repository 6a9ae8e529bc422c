#include "room_editor/EditorTexts.h"

namespace parlevo::editor_texts {

namespace {
const QString kNl = QStringLiteral("\r\n");
const QString kDateCodes = QStringLiteral("%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒");
} // namespace

QString HelpText(int index) {
    switch (index) {
    case 1:
        return QStringLiteral(
            "『データファイル』データファイル名を指定します。既存のデータを読み込むには読み込みボ"
            "タンを押します。/、\\、|などのファイル名に使えない文字は全角に変換します。");
    case 2:
        return QStringLiteral(
                   "『タイトル』文書のタイトルを入力します。使わないのなら空白でかまいません。%Tがある"
                   "と無限ループが発生するため、自動的に削除します。") +
               kNl + kDateCodes;
    case 3:
        return QStringLiteral(
            "『拡張子』ログファイルの後ろにつきます。ピリオドは不要です。[txt]か[htm]か[html]を"
            "推奨。変更するときは、先にログを削除してからのほうがいいでしょう。/、\\、|などは削"
            "除されます。空白なら自動的に[txt]になります。");
    case 4:
        return QStringLiteral("『ヘッダー』ファイル作成時に自動挿入されます。タイトルや日付など。") + kNl +
               kDateCodes + QStringLiteral(" %T：タイトル %N：改行");
    case 5:
        return QStringLiteral("『フッター』任意のタイミングで手動で挿入できます。") + kNl + kDateCodes +
               QStringLiteral(" %T：タイトル %N：改行");
    case 6:
        return QStringLiteral(
                   "『発言の書式』発言は一番下の行のように出力されます。%Qはかならず入れてください。") +
               kNl + kDateCodes + QStringLiteral(" %N：改行 %C：名前 %V：タグ %Q：発言");
    case 7:
        return QStringLiteral(
                   "『罫線』任意のタイミングで手動で挿入できます。[──（略）][～・～・（略）][<HR>]など。") +
               kNl + kDateCodes + QStringLiteral(" %T：タイトル");
    case 8:
        return QStringLiteral(
            "『参加者一覧』ダブルクリックでも[編集]ができます。[追加]ではカーソルの位置に追加されま"
            "す。[↓][↑]でならびかえができます。かならず一人はいれてください。タグを>>>にすると直"
            "接入力、---にすると無視します。");
    case 9:
        return QStringLiteral(
            "クリア・読み込むを選択すると、編集中のログは保存されずに破棄されます。ご注意ください。");
    default:
        return {};
    }
}

QString loadFailure(int error) {
    if (error == 52)
        return QStringLiteral("エラー:ファイルが存在しません");
    if (error == 62)
        return QStringLiteral("エラー:データが不足しています。");
    return QStringLiteral("エラー") + QString::number(error) + QStringLiteral("が発生しました。");
}

} // namespace parlevo::editor_texts
