/*
 * Builds one clipboard object holding two forms of the same shown lines, with markup passed
 * through for an HTML log and escaped inside a styled block for plain text.
 */
#include "export/RichCopy.h"

#include "export/ExportRequest.h"

#include <QMimeData>

namespace parlevo {

QMimeData* richCopyData(const QString& lines, bool html, const QFont& font) {
    const QStringList shown = shownLines(lines);
    QString body;
    if (html) {
        body = shown.join(QLatin1Char('\n'));
    } else {
        QStringList escaped;
        for (const QString& line : shown)
            escaped << line.toHtmlEscaped();
        body = QStringLiteral("<div style=\"font-family: '%1'; font-size: %2pt; white-space: pre-wrap\">")
                   .arg(font.family().toHtmlEscaped())
                   .arg(font.pointSizeF()) +
               escaped.join(QStringLiteral("<br>\n")) + QStringLiteral("</div>");
    }
    // Has no parent, so the caller must take ownership.
    auto* data = new QMimeData;
    // The fragment comments tell a paste target which part of the page is the copied content.
    data->setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n<!--StartFragment-->") +
                  body + QStringLiteral("<!--EndFragment-->\n</body></html>"));
    data->setText(shown.join(QLatin1Char('\n')));
    return data;
}

} // namespace parlevo
