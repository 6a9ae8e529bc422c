#include "room_editor/MultiLineText.h"

#include <QPlainTextEdit>

namespace parlevo {

void setMultiLineText(QPlainTextEdit* edit, const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(shown);
}

QString multiLineText(const QPlainTextEdit* edit) {
    QString raw = edit->document()->toRawText();
    // Blocks are separated by the paragraph separator; Shift+Enter makes a line separator.
    raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return raw;
}

} // namespace parlevo
