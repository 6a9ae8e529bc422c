#include "preview/PreviewHtml.h"

#include "preview/PreviewResources.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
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
    if (i >= 2 && line.sliced(i - 2, 3).compare(u"<br", Qt::CaseInsensitive) == 0)
        return i - 2;
    return n;
}

} // namespace

namespace {

/**
 * Tables nested deeper than this take the engine twice as long to lay out for each level more
 * (2 s at 16, for ever at 40), and it may nest them on its own (a <caption> inside a cell
 * starts a table there): such a line shows its words instead.
 */
constexpr int kMaxTableDepth = 8;

/** Each level of tables takes at least one tag beginning "<t" or "<c" (table, td, caption...). */
bool mayNestTables(QStringView html, int levels) {
    int tags = 0;
    for (qsizetype i = 0; i + 1 < html.size(); ++i) {
        if (html[i] != u'<')
            continue;
        const char16_t c = html[i + 1].unicode();
        if ((c == u't' || c == u'T' || c == u'c' || c == u'C') && ++tags >= levels)
            return true;
    }
    return false;
}

int tableDepth(const QTextFrame* frame) {
    int depth = 0;
    for (const QTextFrame* child : frame->childFrames())
        depth = std::max(depth, 1 + tableDepth(child));
    return depth;
}

/**
 * Elements nested deeper than this take the engine's parser longer for each level more
 * (quadratic: 0.4 s at 2,000 levels, 43 s at 20,000): such a line shows its words without
 * being parsed at all.
 */
constexpr int kMaxMarkupDepth = 256;

bool isVoidElement(QStringView name) {
    static const char16_t* const kVoid[] = {u"br",    u"img",    u"hr",    u"col",  u"input",
                                            u"meta",  u"link",   u"wbr",   u"area", u"base",
                                            u"param", u"source", u"embed", u"track"};
    for (const char16_t* v : kVoid)
        if (name.compare(QStringView(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

/** How deep the line's elements may nest, at most: a start tag opens one, an end tag closes one. */
int markupDepth(QStringView html) {
    int depth = 0;
    int deepest = 0;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (html[i] != u'<')
            continue;
        if (html[i + 1] == u'/') {
            depth = std::max(0, depth - 1);
            continue;
        }
        if (!html[i + 1].isLetter())
            continue;
        qsizetype e = i + 1;
        while (e < n && (html[e].isLetterOrNumber()))
            ++e;
        if (!isVoidElement(html.sliced(i + 1, e - i - 1)))
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

/** The text of markup without its tags, for a line the engine could not take. */
QString withoutTags(QStringView html) {
    QString words;
    bool inTag = false;
    for (const QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag)
            inTag = false;
        else if (!inTag)
            words += c;
    }
    return words;
}

/** A document only to see how the engine nests a line: it reads no style sheet or image. */
class ProbeDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

QString lineHtml(QStringView line) {
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return isSpace(c); }))
        return {};
    QString html;
    html.reserve(line.size() + 12);
    html += u"<div>";
    html += line.first(withoutTrailingBreak(line));
    html += u"</div>";
    if (markupDepth(html) > kMaxMarkupDepth)
        return QStringLiteral("<div>") + withoutTags(html).toHtmlEscaped() + QStringLiteral("</div>");
    if (mayNestTables(html, kMaxTableDepth + 1)) {
        // Parsing without a layout is quick at any depth; only the layout is not.
        ProbeDocument probe;
        probe.setHtml(html);
        if (tableDepth(probe.rootFrame()) > kMaxTableDepth) {
            QString words = probe.toPlainText();
            words.replace(QChar(u'\n'), QChar(u' '));
            return QStringLiteral("<div>") + words.toHtmlEscaped() + QStringLiteral("</div>");
        }
    }
    return html;
}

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
        lines.firstBlock.push_back(lines.blocksUsed);
        const QString html = lineHtml(lineAt(text, starts, k));
        if (html.isEmpty())
            continue;
        c.setPosition(doc->characterCount() - 1);
        if (lines.blocksUsed > 0)
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertHtml(html);
        lines.blocksUsed = doc->blockCount();
    }
    c.endEditBlock();
}

void renderWhole(PreviewDocument* doc, QStringView text, qsizetype tailUnits, PreviewLines& lines) {
    const std::vector<qsizetype> starts = lineStarts(text, 0);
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
        const bool empty = doc->blockCount() == 1 && doc->firstBlock().length() <= 1 &&
                           doc->rootFrame()->childFrames().isEmpty();
        lines.blocksUsed = empty ? 0 : doc->blockCount();
    } else {
        doc->clear();
    }
    appendLines(doc, text, starts, tail, lines);
}

} // namespace parlevo
