#pragma once
#include <QString>

class QPlainTextEdit;

namespace parlevo {

/** Shows a text whose lines are separated by CR LF in a multi-line box. */
void setMultiLineText(QPlainTextEdit* edit, const QString& text);
/**
 * The box's text with CR LF between lines. Unlike toPlainText() it keeps no-break spaces,
 * so a template that holds one is saved as typed.
 */
QString multiLineText(const QPlainTextEdit* edit);

} // namespace parlevo
