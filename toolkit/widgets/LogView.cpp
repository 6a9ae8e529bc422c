#include "toolkit/widgets/LogView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace parlevo {

namespace {

constexpr QChar CR = QLatin1Char('\r');
constexpr QChar LF = QLatin1Char('\n');

// Number of CR LF pairs that lie wholly inside [from, to) of text.
qsizetype countPairs(const QString& text, qsizetype from, qsizetype to) {
    qsizetype n = 0;
    const QChar* d = text.constData();
    for (qsizetype i = std::max<qsizetype>(from, 1); i < to; ++i)
        if (d[i] == LF && d[i - 1] == CR && i - 1 >= from)
            ++n;
    return n;
}

} // namespace

QString toDisplayText(const QString& text) {
    if (!text.contains(CR))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!m_programmatic && (removed || added))
            onDocumentChanged(position, removed, added);
    });
}

// The widget holds each CR LF pair as one line break (and a lone CR or LF as one too), so an
// index of m_text maps to a document position by subtracting the pairs before it. Counting
// from the nearer end keeps edits near the end of a long log cheap.
qsizetype LogView::documentPosition(qsizetype index) const {
    if (index <= m_text.size() / 2)
        return index - countPairs(m_text, 0, index);
    qsizetype docLength = document()->characterCount() - 1;
    qsizetype tail = m_text.size() - index;
    return docLength - (tail - countPairs(m_text, index, m_text.size()));
}

void LogView::replaceSpan(qsizetype oldStart, qsizetype oldEnd, const QString& replacement) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(documentPosition(oldStart)));
    if (oldEnd > oldStart)
        cursor.setPosition(static_cast<int>(documentPosition(oldEnd)), QTextCursor::KeepAnchor);
    if (!replacement.isEmpty())
        cursor.insertText(toDisplayText(replacement));
    else if (cursor.hasSelection())
        cursor.removeSelectedText();
    cursor.endEditBlock();
}

void LogView::setText(const QString& text) {
    const QString& old = m_text;
    const qsizetype limit = std::min(old.size(), text.size());
    qsizetype prefix =
        std::mismatch(old.constBegin(), old.constBegin() + limit, text.constBegin()).first - old.constBegin();
    if (prefix == old.size() && prefix == text.size())
        return; // nothing differs: no change
    qsizetype suffix = 0;
    while (suffix < limit - prefix && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    // Never split a CR LF pair between the kept and the replaced parts.
    if (prefix > 0 && old[prefix - 1] == CR &&
        ((prefix < old.size() && old[prefix] == LF) || (prefix < text.size() && text[prefix] == LF)))
        --prefix;
    if (suffix > 0) {
        qsizetype oldAt = old.size() - suffix, newAt = text.size() - suffix;
        if (old[oldAt] == LF && ((oldAt > 0 && old[oldAt - 1] == CR) || (newAt > 0 && text[newAt - 1] == CR)))
            --suffix;
    }
    const qsizetype removed = old.size() - suffix - prefix, added = text.size() - suffix - prefix;
    m_programmatic = true;
    replaceSpan(prefix, old.size() - suffix, text.mid(prefix, added));
    m_text = text;
    m_programmatic = false;
    m_loneLineEnds = false;
    noteLoneLineEnds(0, m_text.size());
    emit edited(prefix, removed, added);
    emit changed();
}

void LogView::append(const QString& tail) {
    if (tail.isEmpty())
        return;
    m_programmatic = true;
    if (!m_text.isEmpty() && m_text.back() == CR && tail.front() == LF) {
        // The tail completes a pair that the widget shows as a line break already.
        replaceSpan(m_text.size() - 1, m_text.size(), QString(CR) + tail);
    } else {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(toDisplayText(tail));
    }
    m_text += tail;
    m_programmatic = false;
    noteLoneLineEnds(m_text.size() - tail.size() - 1, m_text.size());
    emit edited(m_text.size() - tail.size(), 0, tail.size());
    emit changed();
}

void LogView::truncate(qsizetype length) {
    if (length >= m_text.size())
        return;
    length = std::max<qsizetype>(length, 0);
    const qsizetype removed = m_text.size() - length;
    m_programmatic = true;
    if (length > 0 && m_text[length - 1] == CR && m_text[length] == LF) {
        replaceSpan(length - 1, m_text.size(), QString(CR));
    } else {
        replaceSpan(length, m_text.size(), QString());
    }
    m_text.truncate(length);
    m_programmatic = false;
    if (m_loneLineEnds) {
        m_loneLineEnds = false;
        noteLoneLineEnds(0, m_text.size());
    } else {
        noteLoneLineEnds(m_text.size() - 1, m_text.size());
    }
    emit edited(length, removed, 0);
    emit changed();
}

void LogView::noteLoneLineEnds(qsizetype from, qsizetype to) {
    const QChar* d = m_text.constData();
    const qsizetype n = m_text.size();
    for (qsizetype i = std::max<qsizetype>(from, 0); i < to && !m_loneLineEnds; ++i) {
        if (d[i] == CR && (i + 1 >= n || d[i + 1] != LF))
            m_loneLineEnds = true;
        else if (d[i] == LF && (i == 0 || d[i - 1] != CR))
            m_loneLineEnds = true;
    }
}

// The widget's text as this view writes it: line breaks as CR LF, every other character
// (no-break spaces included) as it stands.
static QString fromDocumentText(QString raw) {
    raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return raw;
}

void LogView::onDocumentChanged(int position, int removed, int added) {
    // A change by hand. When every line break of the text is a CR LF pair, an index of the
    // text is the document position plus the lines above it, so only the edited span is
    // taken over; otherwise the whole text is read back.
    qsizetype start = 0, spanRemoved = 0, spanAdded = 0;
    const Patch patch = m_loneLineEnds || m_lineSeparatorSeen
                            ? Patch::Unmapped
                            : patchFromDocument(position, removed, added, &start, &spanRemoved, &spanAdded);
    if (patch == Patch::Unmapped) {
        const QString before = m_text;
        resyncFromDocument();
        announceWholeChange(before);
    } else if (patch == Patch::Changed) { // not for a change of format only
        emit edited(start, spanRemoved, spanAdded);
        emit changed();
    }
}

void LogView::announceWholeChange(const QString& before) {
    const qsizetype limit = std::min(before.size(), m_text.size());
    const qsizetype prefix =
        std::mismatch(before.constBegin(), before.constBegin() + limit, m_text.constBegin()).first -
        before.constBegin();
    if (prefix == before.size() && prefix == m_text.size())
        return;
    qsizetype suffix = 0;
    while (suffix < limit - prefix &&
           before[before.size() - 1 - suffix] == m_text[m_text.size() - 1 - suffix])
        ++suffix;
    emit edited(prefix, before.size() - suffix - prefix, m_text.size() - suffix - prefix);
    emit changed();
}

LogView::Patch LogView::patchFromDocument(int position, int removed, int added, qsizetype* startOut,
                                          qsizetype* removedOut, qsizetype* addedOut) {
    const int docLength = document()->characterCount() - 1;
    // An edit at the end is reported with the document's closing separator on both sides.
    const int excess = position + added - docLength;
    if (excess > 0) {
        added -= excess;
        removed -= excess;
    }
    if (position < 0 || removed < 0 || added < 0)
        return Patch::Unmapped;
    const qsizetype start = position + document()->findBlock(position).blockNumber();
    qsizetype end = start;
    for (int i = 0; i < removed; ++i) {
        if (end >= m_text.size())
            return Patch::Unmapped;
        end += (m_text[end] == CR && end + 1 < m_text.size() && m_text[end + 1] == LF) ? 2 : 1;
    }
    if (start > m_text.size())
        return Patch::Unmapped;
    QTextCursor span(document());
    span.setPosition(position);
    span.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString raw = span.selectedText();
    if (raw.contains(QChar::LineSeparator)) {
        m_lineSeparatorSeen = true; // lines inside a paragraph: block numbers no longer count lines
        return Patch::Unmapped;
    }
    const QString replacement = fromDocumentText(raw);
    if (QStringView(m_text).mid(start, end - start) == replacement)
        return Patch::Unchanged;
    m_text.replace(start, end - start, replacement);
    *startOut = start;
    *removedOut = end - start;
    *addedOut = replacement.size();
    return Patch::Changed;
}

void LogView::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter would put a line separator inside the paragraph; a log has only line breaks.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LogView::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly())
        return;
    QString text = source->text();
    text.replace(QChar::LineSeparator, LF);
    text.replace(QChar::ParagraphSeparator, LF);
    insertPlainText(text);
}

void LogView::resyncFromDocument() {
    m_text = fromDocumentText(document()->toRawText());
    m_loneLineEnds = false;
}

void LogView::setSelStart(qsizetype index) {
    index = std::clamp<qsizetype>(index, 0, m_text.size());
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(documentPosition(index)));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LogView::moveCaretToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
}

double LogView::fontSize() const {
    return font().pointSizeF();
}

void LogView::setFontSize(double points) {
    if (!(points > 0))
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

} // namespace parlevo
