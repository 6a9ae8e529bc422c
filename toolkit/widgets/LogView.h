#pragma once
#include <QPlainTextEdit>
#include <QString>

namespace parlevo {

/**
 * The log view: a QPlainTextEdit whose text reads and writes with CR LF between lines.
 *
 * The text is kept as a copy, so text() costs nothing. Every change, by the program or by
 * the user's hand, emits changed() once and synchronously, inside the call that made it.
 * setText() replaces only the span that differs from the current text, and append() and
 * truncate() touch only the end, so a post or an undo costs the same at 10 KB and 10 MB.
 * The widget's own undo is off: the chat window has its own.
 */
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }

    void setText(const QString& text);
    /** Same as setText(text() + tail). */
    void append(const QString& tail);
    /** Same as setText(text().left(length)). */
    void truncate(qsizetype length);

    /** Puts the caret at an index of text() (clamped) and scrolls it into view. */
    void setSelStart(qsizetype index);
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
     * now stand at `position`. Emitted once per change, before changed().
     */
    void edited(qsizetype position, qsizetype removed, qsizetype added);
    /** The text changed; text() already holds the new text. */
    void changed();

private:
    void replaceSpan(qsizetype oldStart, qsizetype oldEnd, const QString& replacement);
    qsizetype documentPosition(qsizetype index) const;
    void onDocumentChanged(int position, int removed, int added);
    enum class Patch { Changed, Unchanged, Unmapped };
    /** Takes an edit by hand into the text. */
    Patch patchFromDocument(int position, int removed, int added, qsizetype* start, qsizetype* removedOut,
                            qsizetype* addedOut);
    /** Reads the whole text back from the widget. */
    void resyncFromDocument();
    void noteLoneLineEnds(qsizetype from, qsizetype to);
    /** Emits edited() for the span between the old text and m_text, then changed(). */
    void announceWholeChange(const QString& before);

    QString m_text;
    bool m_programmatic = false;
    /** The text holds a CR or LF that is not part of a CR LF pair. */
    bool m_loneLineEnds = false;
    /** A line separator inside a paragraph got into the widget: edits by hand are read back whole. */
    bool m_lineSeparatorSeen = false;
};

/** The text with CR LF turned into the widget's line breaks. */
QString toDisplayText(const QString& text);

} // namespace parlevo
