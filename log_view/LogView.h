#pragma once
#include <QPlainTextEdit>
#include <QString>

#include "log_view/KeptText.h"

namespace parlevo {

/**
 * The log view: a QPlainTextEdit whose text reads and writes with the line ends it was given.
 *
 * What is shown is what is kept: every line end of the text (CR LF, a lone CR or LF, U+2029,
 * U+0085, U+FDD0, U+FDD1) is one line break of the widget and keeps its own characters; a line
 * break made by hand stands for CR LF. Every other character (U+2028, NUL, a lone surrogate, a
 * no-break space) is kept as it stands. An edit, by the program or by hand, changes only the
 * characters it touches.
 *
 * The widget's document is the text; a map of its line ends (KeptText) turns positions into
 * indices, so a key, a post or an undo costs the same at 10 KB and 100 MB. text() builds the
 * whole text (one pass): read spans with mid() and the end with endsWith().
 *
 * Every change, by the program or by the user's hand, emits edited() and changed() once and
 * synchronously, inside the call that made it. The widget's own undo is off: the chat window
 * has its own.
 */
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    /** The whole text (one pass over it). */
    QString text() const { return m_kept.keptText(); }
    qsizetype length() const { return m_kept.keptLength(); }
    /** `count` characters of text() from `index` on, at the cost of the span alone. */
    QString mid(qsizetype index, qsizetype count) const { return m_kept.keptMid(index, count); }
    bool endsWith(const QString& tail) const;
    /** The text as it stands now, for reading elsewhere (another thread) while the view changes. */
    KeptText keptSnapshot() const { return m_kept; }
    /** The same, as the list of its chunks only (cheaper still). */
    KeptText::Pieces keptPieces() const { return m_kept.pieces(); }

    void setText(const QString& text);
    /** Same as setText(text() + tail). */
    void append(const QString& tail);
    /** Same as setText(text().left(length)); a length inside a surrogate pair keeps the whole pair out. */
    void truncate(qsizetype length);

    /**
     * Puts the caret at an index of text() (clamped; inside a surrogate pair or a line end, at
     * its start) and scrolls it into view.
     */
    void setSelStart(qsizetype index);
    /** Selects `count` characters of text() from `index` on (clamped as setSelStart) and scrolls them into
     * view. */
    void select(qsizetype index, qsizetype count);
    /** Caret at the end of the text, scrolled into view. */
    void moveCaretToEnd();

    double fontSize() const;
    void setFontSize(double points);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

signals:
    /**
     * The text changed; text() already holds the new text. Of the text before the change,
     * `removed` characters from `position` on were replaced by the `added` characters that
     * now stand at `position` (read them with mid(position, added)). Emitted once per change,
     * before changed().
     */
    void edited(qsizetype position, qsizetype removed, qsizetype added);
    /** The text changed; text() already holds the new text. */
    void changed();

private:
    /** Replaces text()[start, end) by `replacement`: the one way the program changes the text. */
    void replaceKept(qsizetype start, qsizetype end, QString replacement);
    /** Takes an edit by hand (a document change the program did not make) into the map. */
    void onDocumentChanged(int position, int removed, int added);
    /** Moves an index off the second half of a surrogate pair. */
    qsizetype pairStart(qsizetype index) const;
    /** Wraps anywhere from now on when `text` holds a word too long for Qt to wrap in time. */
    void wrapAnywhereFor(QStringView text);

    KeptText m_kept;
    bool m_programmatic = false;
};

} // namespace parlevo
