/*
 * Gives the find bar one way to read, select in and mark a plain text edit, a rich text edit or
 * the log view. text() hands out a copy kept in m_text; change signals splice small edits into it
 * through take() or takeLog(), and m_stale has it read whole at the next text(). Matches and
 * selections are indices of that copy, so for the log view they are converted where its document
 * is touched.
 */
#include "search/FindTarget.h"

#include "log_view/LogView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace parlevo {

FindTarget* FindTarget::create(QWidget* widget, QObject* parent) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return new FindTarget(plain, nullptr, parent);
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return new FindTarget(nullptr, rich, parent);
    return nullptr;
}

FindTarget::FindTarget(QPlainTextEdit* plain, QTextEdit* rich, QObject* parent)
    : QObject(parent), m_plain(plain), m_rich(rich), m_log(qobject_cast<LogView*>(plain)) {
    QAbstractScrollArea* area = plain ? static_cast<QAbstractScrollArea*>(plain) : rich;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &FindTarget::viewMoved);
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FindTarget::viewMoved);
    if (m_log) {
        // The log view reports edits in positions of the whole log, which fit m_text; its
        // document's own positions would not, so watch() is not used for it.
        connect(m_log, &LogView::displayEdited, this,
                [this](qsizetype position, qsizetype removed, qsizetype added) {
                    takeLog(position, removed, added);
                    emit textChanged();
                });
        return;
    }
    watch(document());
    if (rich) // the preview puts in a new document when it renders whole
        connect(rich, &QTextEdit::textChanged, this, [this] { watch(document()); });
}

void FindTarget::watch(QTextDocument* doc) {
    // Called from text() and on each textChanged of a rich edit, so the same document must change
    // nothing: a second connection would splice each edit in twice.
    if (doc == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = doc;
    m_stale = true;
    if (doc)
        connect(doc, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
            take(position, removed, added);
            emit textChanged();
        });
    emit textChanged();
}

void FindTarget::take(int position, int removed, int added) {
    // A stale copy will be read whole anyway, and positions may no longer fit it.
    if (m_stale || !m_watched)
        return;
    // A change of a few lines (a post, an undo, a key) is copied in; anything larger, or a report
    // that does not fit the copy, has the whole text read again at the next search.
    if (position < 0 || removed < 0 || added < 0 || added > kSpanLimit ||
        position + removed > m_text.size()) {
        m_stale = true;
        return;
    }
    QTextCursor c(m_watched);
    c.setPosition(position);
    // characterCount() includes the final block end, which m_text leaves out: "abc" counts 4. The
    // clamp keeps the cursor valid when the reported change covers that end.
    c.setPosition(std::min(position + added, m_watched->characterCount() - 1), QTextCursor::KeepAnchor);
    m_text.replace(position, removed, c.selectedText());
    // A check on the splice: 6 units with 1 removed and 3 added make 8, so characterCount() must
    // be 9; any other length forces a full reading.
    if (m_text.size() != m_watched->characterCount() - 1)
        m_stale = true;
}

void FindTarget::takeLog(qsizetype position, qsizetype removed, qsizetype added) {
    if (m_stale || !m_log)
        return;
    if (position < 0 || removed < 0 || added < 0 || added > kSpanLimit ||
        position + removed > m_text.size()) {
        m_stale = true;
        return;
    }
    m_text.replace(position, removed, m_log->displayMid(position, added));
    if (m_text.size() != m_log->displayLength())
        m_stale = true;
}

qsizetype FindTarget::fromDocument(int position) const {
    return m_log ? m_log->displayPositionAt(position) : position;
}

QWidget* FindTarget::widget() const {
    return m_plain ? static_cast<QWidget*>(m_plain.data()) : static_cast<QWidget*>(m_rich.data());
}

QTextDocument* FindTarget::document() const {
    return m_plain ? m_plain->document() : m_rich ? m_rich->document() : nullptr;
}

const QString& FindTarget::text() {
    if (m_log) {
        if (m_stale) {
            m_text = m_log->displayMid(0, m_log->displayLength());
            m_stale = false;
        }
        return m_text;
    }
    // Notices a document exchanged since the last call before the copy is used.
    watch(document());
    if (m_stale) {
        m_text = m_watched ? m_watched->toRawText() : QString();
        m_stale = false;
    }
    // The reference is to the kept copy, which later edits alter, so use it before control returns
    // to the event loop.
    return m_text;
}

qsizetype FindTarget::selectionStart() const {
    if (m_log)
        return m_log->selectionDisplayStart(); // where it is even off the log view's document
    return m_plain  ? fromDocument(m_plain->textCursor().selectionStart())
           : m_rich ? m_rich->textCursor().selectionStart()
                    : 0;
}

qsizetype FindTarget::selectionEnd() const {
    if (m_log)
        return m_log->selectionDisplayEnd();
    return m_plain  ? fromDocument(m_plain->textCursor().selectionEnd())
           : m_rich ? m_rich->textCursor().selectionEnd()
                    : 0;
}

void FindTarget::select(const SearchMatch& match) {
    QTextDocument* doc = document();
    if (!doc || !match.found())
        return;
    // The match may lie outside the log view's document, so the view gets whole-log positions and
    // no cursor is built here.
    if (m_log) {
        m_log->selectDisplay(match.start, match.end());
        return;
    }
    QTextCursor c(doc);
    c.setPosition(int(match.start));
    c.setPosition(int(match.end()), QTextCursor::KeepAnchor);
    if (m_plain) {
        m_plain->setTextCursor(c);
        m_plain->ensureCursorVisible();
    } else if (m_rich) {
        m_rich->setTextCursor(c);
        m_rich->ensureCursorVisible();
    }
}

void FindTarget::highlight(const QList<SearchMatch>& spans, const SearchMatch& current) {
    QTextDocument* doc = document();
    QList<QTextEdit::ExtraSelection> marks;
    if (doc) {
        // shift turns whole-log positions into document ones. If the document starts 10,000 units
        // into the log, shift is -10,000: a match at 10,020 goes to 20, one from 9,998 to 10,003
        // is cut to 0 to 3, and one ending at 9,995 is skipped.
        const qsizetype shift = m_log ? m_log->documentPositionOf(0) : 0;
        const qsizetype last = doc->characterCount() - 1;
        for (const SearchMatch& m : spans) {
            if (m.end() + shift < 0 || m.start + shift > last)
                continue; // outside what the log view's document holds
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(doc);
            mark.cursor.setPosition(int(std::max<qsizetype>(0, m.start + shift)));
            mark.cursor.setPosition(int(std::min(last, m.end() + shift)), QTextCursor::KeepAnchor);
            mark.format.setBackground(m == current ? QColor(0xff, 0x99, 0x33) : QColor(0xff, 0xee, 0x55));
            mark.format.setForeground(Qt::black);
            marks.append(mark);
        }
    }
    // Extra selections are replaced as a set and leave the document's text alone, so marking
    // causes no edit that would start another search.
    if (m_plain)
        m_plain->setExtraSelections(marks);
    else if (m_rich)
        m_rich->setExtraSelections(marks);
}

SearchMatch FindTarget::visibleSpan() const {
    QAbstractScrollArea* area = m_plain ? static_cast<QAbstractScrollArea*>(m_plain.data()) : m_rich.data();
    if (!area)
        return {};
    const QRect r = area->viewport()->rect();
    const auto at = [this](QPoint p) {
        return m_plain ? fromDocument(m_plain->cursorForPosition(p).position())
                       : qsizetype(m_rich->cursorForPosition(p).position());
    };
    // cursorForPosition() gives the position nearest each corner, so the span is close rather than
    // exact; markVisible() widens it by a margin.
    const qsizetype first = at(r.topLeft());
    const qsizetype last = at(r.bottomRight());
    return {first, last - first};
}

} // namespace parlevo
