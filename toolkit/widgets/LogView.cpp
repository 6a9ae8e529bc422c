#include "toolkit/widgets/LogView.h"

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
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!m_programmatic && (removed || added))
            onDocumentChanged();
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
    m_programmatic = true;
    replaceSpan(prefix, old.size() - suffix, text.mid(prefix, text.size() - prefix - suffix));
    m_text = text;
    m_programmatic = false;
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
    emit changed();
}

void LogView::truncate(qsizetype length) {
    if (length >= m_text.size())
        return;
    length = std::max<qsizetype>(length, 0);
    m_programmatic = true;
    if (length > 0 && m_text[length - 1] == CR && m_text[length] == LF) {
        replaceSpan(length - 1, m_text.size(), QString(CR));
    } else {
        replaceSpan(length, m_text.size(), QString());
    }
    m_text.truncate(length);
    m_programmatic = false;
    emit changed();
}

void LogView::onDocumentChanged() {
    // A change by hand: take the widget's text as the new text.
    QString plain = toPlainText();
    plain.replace(LF, QStringLiteral("\r\n"));
    if (plain == m_text)
        return; // a change of format only
    m_text = plain;
    emit changed();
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
