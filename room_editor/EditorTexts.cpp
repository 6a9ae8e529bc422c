/*
 * Builds the editor's help texts and the message for a failed load. HelpText puts a text together
 * from a fixed table at each call, and loadFailure picks a sentence by error number.
 */
#include "room_editor/EditorTexts.h"

#include "durability/FileErrors.h"

#include <iterator>

namespace parlevo::editor_texts {

namespace {
const QString kNl = QStringLiteral("\r\n");
const QString kDateCodes = QStringLiteral("%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒");
} // namespace

QString HelpText(int index) {
    // Each field's help: a sentence, then for most a line break, the date codes and the
    // field's own codes.
    static const struct {
        // The entries stand in the order of the help numbers that Form3::eventFilter uses, so
        // moving one gives a field another field's help.
        const char16_t* lead;
        bool dateCodes;
        // Read only when dateCodes is true; it starts with a space to part it from the date codes
        // before it.
        const char16_t* moreCodes;
    } kHelp[] = {
        {u"『データファイル』データファイル名を指定します。既存のデータを読み込むには読み込みボ"
         u"タンを押します。/、\\、|などのファイル名に使えない文字は全角に変換します。",
         false, u""},
        {u"『タイトル』文書のタイトルを入力します。使わないのなら空白でかまいません。%Tがある"
         u"と無限ループが発生するため、自動的に削除します。",
         true, u""},
        {u"『拡張子』ログファイルの後ろにつきます。ピリオドは不要です。[txt]か[htm]か[html]を"
         u"推奨。変更するときは、先にログを削除してからのほうがいいでしょう。/、\\、|などは削"
         u"除されます。空白なら自動的に[txt]になります。",
         false, u""},
        {u"『ヘッダー』ファイル作成時に自動挿入されます。タイトルや日付など。", true,
         u" %T：タイトル %N：改行"},
        {u"『フッター』任意のタイミングで手動で挿入できます。", true, u" %T：タイトル %N：改行"},
        {u"『発言の書式』発言は一番下の行のように出力されます。%Qはかならず入れてください。", true,
         u" %N：改行 %C：名前 %V：タグ %Q：発言"},
        {u"『罫線』任意のタイミングで手動で挿入できます。[──（略）][～・～・（略）][<HR>]など。", true,
         u" %T：タイトル"},
        {u"『参加者一覧』ダブルクリックでも[編集]ができます。[追加]ではカーソルの位置に追加されま"
         u"す。[↓][↑]でならびかえができます。かならず一人はいれてください。タグを>>>にすると直"
         u"接入力、---にすると無視します。",
         false, u""},
        {u"クリア・読み込むを選択すると、編集中のログは保存されずに破棄されます。ご注意ください。", false,
         u""},
    };
    if (index < 1 || index > static_cast<int>(std::size(kHelp)))
        return {};
    // Index 4, the header, takes entry 3: its sentence, CR LF, the date codes, then the title and
    // line break codes. Index 1 gives its sentence alone.
    const auto& help = kHelp[index - 1];
    QString text = QString::fromUtf16(help.lead);
    if (help.dateCodes)
        text += kNl + kDateCodes + QString::fromUtf16(help.moreCodes);
    return text;
}

QString loadFailure(int error) {
    if (error == FileError::BadFileName)
        return QStringLiteral("エラー:ファイルが存在しません");
    if (error == FileError::InputPastEnd)
        return QStringLiteral("エラー:データが不足しています。");
    // The number itself goes between the two halves, so the message can be matched to an error
    // value.
    return QStringLiteral("エラー") + QString::number(error) + QStringLiteral("が発生しました。");
}

} // namespace parlevo::editor_texts
