#pragma once
#include <QString>

// The export commands' captions and messages.
namespace parlevo::export_texts {

inline const QString kPictureCaption = QStringLiteral("画像として書き出す…");
inline const QString kPdfCaption = QStringLiteral("PDFとして書き出す…");
inline const QString kRichCopyCaption = QStringLiteral("選択範囲をコピー（書式付き）");
inline const QString kPictureFilter = QStringLiteral("PNG画像 (*.png)");
inline const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
inline const QString kOverwriteQuestion = QStringLiteral("同名ファイルがすでにあります。上書きしますか？");
inline const QString kProgressLabel = QStringLiteral("書き出しています…");
inline const QString kWritingLabel = QStringLiteral("ファイルに書き込んでいます…");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kNothingSelected = QStringLiteral("コピーする行が選択されていません。");
inline const QString kWidthPrompt = QStringLiteral("画像の幅（360～1600）:");
inline const QString kWidthOutOfRange = QStringLiteral("画像の幅は360から1600までの数で指定してください。");
inline const QString kEmptyLog = QStringLiteral("書き出す行がありません。");

inline const QString kWriteAllParts = QStringLiteral("すべて書き出す");

/** A picture would make many files: asked before they are made. */
inline QString manyPartsQuestion(int count, const QString& newLine) {
    return QStringLiteral("画像が約") + QString::number(count) +
           QStringLiteral("個のファイルに分かれます。すべて書き出しますか？") + newLine +
           QStringLiteral("（長いログはPDFにするか、行を選んで場面だけを画像にできます）");
}
/** A file was written: where it went. */
inline QString exported(const QString& path, const QString& newLine) {
    return QStringLiteral("書き出しました。") + newLine + path;
}

/** A failed export: nothing was written (or what was written is taken back). */
inline QString exportFailed(int error, const QString& path, const QString& newLine) {
    return QStringLiteral("書き出しの時に、エラー") + QString::number(error) +
           QStringLiteral("が発生しました。") + newLine + path;
}
/** A picture too tall for one file went into several; names: the files, in order. */
inline QString pictureSplit(int count, const QString& first, const QString& last, const QString& newLine) {
    return QStringLiteral("画像が長すぎるため、") + QString::number(count) +
           QStringLiteral("つのファイルに分けて書き出しました。") + newLine + first + newLine +
           QStringLiteral("～") + newLine + last;
}

} // namespace parlevo::export_texts
