/*
 * Turns text into a rich-text document line by line, wrapping each non-blank line in a div, and
 * records where each line starts in the text and at which block. renderWhole() parses the lines
 * before the tail in one setHtml() call, then hands the rest to appendLines(). That inserts them
 * one at a time and so knows the first block of each, while the lines parsed together get -1,
 * except the first.
 */
#include "toolkit/widgets/PreviewHtml.h"

#include "toolkit/widgets/PreviewResources.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace parlevo {

PreviewDocument::PreviewDocument(std::shared_ptr<PreviewResources> resources, QObject* parent)
    : QTextDocument(parent), m_resources(std::move(resources)) {
    setUndoRedoEnabled(false);
}

QVariant PreviewDocument::loadResource(int type, const QUrl& name) {
    const QVariant r = m_resources->load(type, name);
    addResource(type, name, r); // the engine asks again on every layout
    return r;
}

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\f';
}

/** The length of line without white space and one <br>, <br/> or <br /> at its end. */
qsizetype withoutTrailingBreak(QStringView line) {
    qsizetype n = line.size();
    while (n > 0 && isSpace(line[n - 1]))
        --n;
    if (n < 4 || line[n - 1] != u'>')
        return n;
    qsizetype i = n - 2;
    while (i >= 0 && isSpace(line[i]))
        --i;
    if (i >= 0 && line[i] == u'/')
        --i;
    while (i >= 0 && isSpace(line[i]))
        --i;
    // The div ends the line already, so one closing break is dropped: for "a<br />" i stops at the
    // r, index 3, and the result is 1. Of two breaks the first stays.
    if (i >= 2 && line.sliced(i - 2, 3).compare(u"<br", Qt::CaseInsensitive) == 0)
        return i - 2;
    return n;
}

} // namespace

QString lineHtml(QStringView line) {
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return isSpace(c); }))
        return {};
    QString html;
    html.reserve(line.size() + 12);
    html += u"<div>";
    html += line.first(withoutTrailingBreak(line));
    html += u"</div>";
    return html;
}

// A CR LF pair ends one line, not two: "a\r\nb\n" gives 0, 3 and 5, the last being the empty line
// after the final break.
std::vector<qsizetype> lineStarts(QStringView text, qsizetype from) {
    std::vector<qsizetype> starts{from};
    const char16_t* t = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        if (t[i] == u'\n' || (t[i] == u'\r' && !(i + 1 < n && t[i + 1] == u'\n')))
            starts.push_back(i + 1);
    }
    return starts;
}

namespace {

QStringView lineAt(QStringView text, const std::vector<qsizetype>& starts, size_t k) {
    const qsizetype s = starts[k];
    qsizetype e = k + 1 < starts.size() ? starts[k + 1] : text.size();
    while (e > s && (text[e - 1] == u'\n' || text[e - 1] == u'\r'))
        --e;
    return text.sliced(s, e - s);
}

} // namespace

void appendLines(QTextDocument* doc, QStringView text, const std::vector<qsizetype>& starts, size_t first,
                 PreviewLines& lines, qsizetype base) {
    QTextCursor c(doc);
    // Inside an edit block the cursor does not ask for the layout of what it passes over.
    c.beginEditBlock();
    for (size_t k = first; k < starts.size(); ++k) {
        lines.start.push_back(base + starts[k]);
        // Blocks count from 0, so the number used so far is the block this line will open. A blank
        // line adds none and shares its number with the next line.
        lines.firstBlock.push_back(lines.blocksUsed);
        const QString html = lineHtml(lineAt(text, starts, k));
        if (html.isEmpty())
            continue;
        c.setPosition(doc->characterCount() - 1);
        // An empty document already has one block, which the first line fills. The default formats
        // keep the previous line's formatting from carrying over.
        if (lines.blocksUsed > 0)
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertHtml(html);
        lines.blocksUsed = doc->blockCount();
    }
    c.endEditBlock();
}

void renderWhole(PreviewDocument* doc, QStringView text, qsizetype tailUnits, PreviewLines& lines) {
    const std::vector<qsizetype> starts = lineStarts(text, 0);
    // A line that straddles the boundary belongs to the part parsed at once: with starts 0, 4, 8,
    // size 10 and tailUnits 5, tail is 2 and only the line at 8 is appended singly.
    const size_t tail =
        std::lower_bound(starts.begin(), starts.end(), text.size() - tailUnits) - starts.begin();
    lines = PreviewLines{};
    if (tail > 0) {
        QString html;
        html.reserve(text.size() + qsizetype(tail) * 16);
        for (size_t k = 0; k < tail; ++k)
            html += lineHtml(lineAt(text, starts, k));
        doc->setHtml(html);
        lines.start.assign(starts.begin(), starts.begin() + qsizetype(tail));
        lines.firstBlock.assign(tail, -1);
        lines.firstBlock[0] = 0;
        // Even an empty document reports one block; counting it would make appendLines() insert a
        // stray block before its first line.
        const bool empty = doc->blockCount() == 1 && doc->firstBlock().length() <= 1 &&
                           doc->rootFrame()->childFrames().isEmpty();
        lines.blocksUsed = empty ? 0 : doc->blockCount();
    } else {
        doc->clear();
    }
    appendLines(doc, text, starts, tail, lines);
}

} // namespace parlevo
