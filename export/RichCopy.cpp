/*
 * Builds clipboard data holding the same log lines as HTML and as plain text. For an HTML log,
 * openStructure scans the markup before the copied lines with a stack of open elements, and
 * richCopyData wraps the lines in the start tags still open and their matching end tags. Plain
 * text is escaped and put into one styled block instead. The scan is a light reading of tags by
 * pattern, not a full HTML parse.
 */
#include "export/RichCopy.h"

#include "export/ExportRequest.h"

#include <QMimeData>
#include <QRegularExpression>
#include <vector>

namespace parlevo {

namespace {

// These elements have no end tag, so on the stack they would stay open for good and get a wrong
// end tag in close.
bool isVoid(const QString& name) {
    static const QStringList kVoid = {
        QStringLiteral("area"),  QStringLiteral("base"), QStringLiteral("br"),    QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"),   QStringLiteral("img"),   QStringLiteral("input"),
        QStringLiteral("link"),  QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    return kVoid.contains(name);
}

/** A start tag of `name` closes an open element of `open` without its end tag, as a browser reads it. */
bool closesImplicitly(const QString& name, const QString& open) {
    if (name == open && (name == QLatin1String("p") || name == QLatin1String("li") ||
                         name == QLatin1String("tr") || name == QLatin1String("option")))
        return true;
    // A new cell ends the cell before it: after <table><tr><td>a<td> the stack holds table, tr and
    // one td.
    const bool cell = name == QLatin1String("td") || name == QLatin1String("th");
    return cell && (open == QLatin1String("td") || open == QLatin1String("th"));
}

} // namespace

OpenStructure openStructure(const QString& head) {
    // Comments and whole style, title and script elements are matched first, so tags written
    // inside them are not taken for open elements. Group 1 names such an element; groups 2 and 3
    // hold the slash and name of an ordinary tag.
    static const QRegularExpression token(
        QStringLiteral(
            R"(<!--.*?-->|<(style|title|script)\b[^>]*>.*?</\1\s*>|<(/?)([A-Za-z][A-Za-z0-9]*)\b[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    struct Open {
        QString name;
        QString tag;
    };
    std::vector<Open> stack;
    QString styles;
    for (auto it = token.globalMatch(head); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            if (m.captured(1).compare(QLatin1String("style"), Qt::CaseInsensitive) == 0)
                styles += m.captured(0);
            continue;
        }
        const QString name = m.captured(3).toLower();
        // An empty name means a comment. html, head and body are left out because richCopyData
        // writes its own around the fragment.
        if (name.isEmpty() || name == QLatin1String("html") || name == QLatin1String("head") ||
            name == QLatin1String("body"))
            continue;
        if (m.captured(2) == QLatin1String("/")) {
            // Closes the nearest open element of that name and everything opened inside it: with
            // table, tr, td open, </tr> leaves only table. An end tag that matches nothing is
            // ignored.
            for (size_t i = stack.size(); i-- > 0;)
                if (stack[i].name == name) {
                    stack.resize(i);
                    break;
                }
            continue;
        }
        if (isVoid(name) || m.captured(0).endsWith(QLatin1String("/>")))
            continue;
        if (!stack.empty() && closesImplicitly(name, stack.back().name))
            stack.pop_back();
        stack.push_back({name, m.captured(0)});
    }
    OpenStructure structure;
    structure.open = styles;
    for (const Open& o : stack)
        structure.open += o.tag;
    // End tags go in reverse order of opening, so open table and tr give </tr></table>.
    for (size_t i = stack.size(); i-- > 0;)
        structure.close += QStringLiteral("</") + stack[i].name + QLatin1Char('>');
    return structure;
}

QMimeData* richCopyData(const QString& lines, bool html, const QFont& font, const QString& head) {
    const QStringList shown = shownLines(lines);
    QString body;
    if (html) {
        const OpenStructure structure = openStructure(head);
        body = structure.open + shown.join(QLatin1Char('\n')) + structure.close;
    } else {
        QStringList escaped;
        for (const QString& line : shown)
            escaped << line.toHtmlEscaped();
        // pre-wrap keeps runs of spaces that HTML would otherwise fold into one.
        body = QStringLiteral("<div style=\"font-family: '%1'; font-size: %2pt; white-space: pre-wrap\">")
                   .arg(font.family().toHtmlEscaped())
                   .arg(font.pointSizeF()) +
               escaped.join(QStringLiteral("<br>\n")) + QStringLiteral("</div>");
    }
    // Created without a parent, so it belongs to the caller.
    auto* data = new QMimeData;
    // The fragment comments mark the part a pasting program should insert; the markup around them
    // only makes a complete document.
    data->setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n<!--StartFragment-->") +
                  body + QStringLiteral("<!--EndFragment-->\n</body></html>"));
    data->setText(shown.join(QLatin1Char('\n')));
    return data;
}

} // namespace parlevo
