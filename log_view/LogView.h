#pragma once
#include <QPlainTextEdit>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "log_view/KeptText.h"
#include "log_view/LogWindow.h"

namespace parlevo {

/**
 * The log view: a QPlainTextEdit whose text reads and writes with the line ends it was given.
 *
 * What is shown is what is kept: every line end of the text (CR LF, a lone CR or LF, U+2029,
 * U+0085, U+FDD0, U+FDD1) is one line break of the widget and keeps its own characters; a line
 * break made by hand stands for CR LF, except where it takes the place of one that stood there:
 * an edit by hand keeps the characters its start and end leave as they were (the widget reports a
 * change larger than the keys made), so a line break typed over a selection that ends in a bare CR
 * keeps that CR. A pasted U+2028, U+2029 or U+0085 is a line break (CR LF). Every other character
 * (U+2028 typed, NUL, a lone surrogate, a no-break space) is kept as it stands. An edit, by the
 * program or by hand, changes only the characters it touches.
 *
 * The kept text (KeptText) is the whole text; the widget's document holds a window of it, display
 * positions [windowStart, windowEnd): whole lines, or inside a line longer than kLongLine a cut at a
 * character boundary. A text set whole shows its end (at most about 33,000 characters and 20,000
 * lines). Scrolling to the top or the bottom of the document takes in a step more on that side, as
 * chat programs load history; a jump far away (Ctrl+Home, a caret or a find match elsewhere) puts a
 * window around the target in place of what the document held, and the end comes back with
 * moveCaretToEnd(), Ctrl+End or a post. When the document outgrows kMostChars or kMostLines the side
 * away from the caret and the lines on screen is dropped. A selection larger than the document
 * holds (Select All, Ctrl+Shift+Home/End, a long selection by keys or the mouse) is the kept text's
 * (LogWindow remembers it): the document shows the part of it it holds, and copy, cut, typing,
 * deleting, pasting and an input method act on it in the kept text. An edit outside the window
 * changes the kept text alone. Every index
 * outside this class is an index of the whole text; document positions map to it through the
 * window's start. A key, a post or an undo costs the same at 10 KB and 100 MB. text() builds the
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

    /** A line longer than this may be cut at a window's edge, so Qt lays out no more of it per key. */
    static constexpr qsizetype kLongLine = LogWindow::kLongLine;
    /** What the document holds at most. */
    static constexpr qsizetype kMostChars = LogWindow::kMostChars;
    static constexpr qsizetype kMostLines = LogWindow::kMostLines;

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
    /**
     * Replaces the whole text by pieces of it that are never joined (a log read a block at a
     * time): the kept text is made from them piece by piece, each let go once taken in. One
     * change, as setText of the whole text from an empty view.
     */
    void setTextInPieces(std::vector<QString> pieces);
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
    /** Selects the whole text, as Ctrl+A and the menu's entry do. On a text larger than the document
     *  holds, the selection is the kept text's: shown on every screen of it, copied, cut and replaced
     *  there, the document staying within its bounds. */
    void selectAll();
    /** The selection (or the caret) in display positions, where it is even off the document. */
    qsizetype selectionDisplayStart() const;
    qsizetype selectionDisplayEnd() const;
    /** The caret's display position (the moving end of the selection). */
    qsizetype caretDisplayPosition() const;
    /** The whole lines the selection touches, wherever it is: the kept index of the first one's start
     *  and of the last one's end (its line end left out; a selection ending at a line's start leaves
     *  that line out). None without a selection. */
    std::optional<std::pair<qsizetype, qsizetype>> selectedLines() const;

    /** Copy, cut, paste and delete of the selection wherever it is: the keys and the context menu
     *  come here. */
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void deleteSelection();

    /** Display form of the whole text (each line end one U+2029), as the find bar reads it. */
    qsizetype displayLength() const { return m_kept.displayLength(); }
    QString displayMid(qsizetype pos, qsizetype count) const { return m_kept.displayMid(pos, count); }
    /** The display position of a position of the widget's document. */
    qsizetype displayPositionAt(int documentPosition) const { return m_window.start() + documentPosition; }
    /** The document position of a display position; below 0 before what the document holds, past
     *  its end after it. */
    qsizetype documentPositionOf(qsizetype displayPos) const { return displayPos - m_window.start(); }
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    /** A selection off the document is copied from the kept text, as plain text made when it is read. */
    QMimeData* createMimeDataFromSelection() const override;
    void wheelEvent(QWheelEvent* event) override;
    /** The standard context menu (made for this widget, by it or by a filter): its Select All selects the
     *  whole text. */
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    /**
     * Kept [start, end), display [from, to), replaced by replacement, or by chunks made of it
     * already (a text larger than the window): the kept text, the window and the document.
     */
    void putIn(qsizetype start, qsizetype end, qsizetype from, qsizetype to, const QString& replacement,
               std::optional<KeptText> chunks);
    /** Takes an edit by hand (a document change the program did not make) into the map. */
    void onDocumentChanged(int position, int removed, int added);
    /** Moves an index off the second half of a surrogate pair. */
    qsizetype pairStart(qsizetype index) const;
    /** Wraps anywhere from now on when `text` holds a word too long for Qt to wrap in time. */
    void wrapAnywhereFor(QStringView text);

    /** Makes the document hold [start, end) of the display text. It holds [windowStart, windowEnd) of
     *  it unless `stale` (the kept text changed under it); the lines on screen stay on screen. */
    void setWindow(qsizetype start, qsizetype end, bool stale = false);
    /** Makes the document hold [start, end]: a step more if near, else a window around it. */
    void reachSpan(qsizetype start, qsizetype end);
    /** Puts the end of the text in the document in place of what it holds. */
    void resetWindow();
    /** Drops the far side of a document grown past its bounds. */
    void bound();
    /** Makes a standard context menu's Select All select the whole text. */
    void watchMenu(QObject* child);
    /** Puts the caret back where bound() dropped it with the far side, the text there taken in. */
    void bringCaretBack();
    /** True when the selection is remembered, not (wholly) held by the document. */
    bool selectionAway() const { return m_window.selectionAway(); }
    /** The part of a remembered selection that the document holds, selected in it. */
    void showSelection();
    /** Makes (anchor, caret) the selection: in the document if it holds both, else remembered. */
    void setSelection(qsizetype anchor, qsizetype caret);
    /** Replaces a remembered selection by a kept text, in the kept text, the caret after it. */
    void replaceSelection(const QString& replacement);
    /** A key over a remembered selection: taken here, passed on to the widget, or passed on as a
     *  move of the selection's caret. */
    enum class KeyOver { Taken, Pass, Extends };
    KeyOver keyOverSelection(QKeyEvent* event);
    /** Takes in the text before or after the document that an input method's replacement reaches. */
    void reachInputMethodRange(const QInputMethodEvent* event);
    /** Takes in a step above or below when the caret stands at the document's edge there. */
    void growAtCaret();
    void onScrolled(int value);
    void loadIfAtEdge();

    KeptText m_kept;
    /** What the document holds of the kept text, and the selection it does not hold. */
    LogWindow m_window{m_kept};
    bool m_programmatic = false;
    bool m_loading = false;
};

} // namespace parlevo
