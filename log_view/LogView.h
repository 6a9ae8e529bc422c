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
 * The kept text (KeptText) is the whole text; the widget's document holds only its end, whole
 * lines, a window of at most about 260,000 characters and 20,000 lines when a text is set, so opening a
 * large log costs what that window costs. The window grows backwards when the user scrolls to
 * its top or a selection goes before it, as chat programs load history; an edit before it
 * changes the kept text alone. Every index outside this class is an index of the whole text;
 * document positions map to it through the window's start. A key, a post or an undo costs the
 * same at 10 KB and 100 MB. text() builds the whole text (one pass): read spans with mid() and
 * the end with endsWith().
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

    /** Display form of the whole text (each line end one U+2029), as the find bar reads it. */
    qsizetype displayLength() const { return m_kept.displayLength(); }
    QString displayMid(qsizetype pos, qsizetype count) const { return m_kept.displayMid(pos, count); }
    /** The display position of a position of the widget's document. */
    qsizetype displayPositionAt(int documentPosition) const { return m_windowStart + documentPosition; }
    /** The document position of a display position; below 0 before what the document holds. */
    qsizetype documentPositionOf(qsizetype displayPos) const { return displayPos - m_windowStart; }
    /** The kept index (of text()) of a position of the widget's document. */
    qsizetype keptIndexAt(int documentPosition) const {
        return m_kept.keptIndex(displayPositionAt(documentPosition));
    }
    /** Selects display positions [start, end) and scrolls them into view. */
    void selectDisplay(qsizetype start, qsizetype end);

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
    /** The same change in display positions (see displayMid), emitted before edited(). */
    void displayEdited(qsizetype position, qsizetype removed, qsizetype added);

private:
    /** Replaces text()[start, end) by `replacement`: the one way the program changes the text. */
    void replaceKept(qsizetype start, qsizetype end, QString replacement);
    /** Takes an edit by hand (a document change the program did not make) into the map. */
    void onDocumentChanged(int position, int removed, int added);
    /** Moves an index off the second half of a surrogate pair. */
    qsizetype pairStart(qsizetype index) const;
    /** Wraps anywhere from now on when `text` holds a word too long for Qt to wrap in time. */
    void wrapAnywhereFor(QStringView text);

    /** The start of the line (after a line end or a line separator) at or before display position pos from
     * which the text up to pos holds at least `chars` characters or `lines` line ends (whole lines, so maybe
     * more). */
    qsizetype lineStartBefore(qsizetype pos, qsizetype chars, qsizetype lines) const;
    /** Puts the text from display position `start` (a line start) to the window into the document. */
    void loadBefore(qsizetype start);
    /** Makes the document hold display position pos (the window reaches back to its line). */
    void reach(qsizetype pos);
    /** Puts the end of the text in the document in place of what it holds. */
    void resetWindow();
    void onScrolled(int value);
    void loadIfAtTop();

    KeptText m_kept;
    /** The display position of the document's first character; 0 or just after a line end or
     *  a line separator. */
    qsizetype m_windowStart = 0;
    bool m_programmatic = false;
    bool m_loading = false;
};

} // namespace parlevo
