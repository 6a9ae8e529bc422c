#pragma once
#include "search/LogSearch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QTextEdit;
class QTextDocument;
class QWidget;

namespace parlevo {

class LogView;

/**
 * What the find bar searches: a QPlainTextEdit or a QTextEdit (the preview), through its
 * document, whose positions are the indices of text(). The log view holds only the end of the
 * log in its document, so for it the whole text is read through the view (in display form, one
 * unit per line end) and its positions are positions of that.
 */
class FindTarget : public QObject {
    Q_OBJECT
public:
    /** A target for widget when it is a QPlainTextEdit or a QTextEdit, else nullptr. */
    static FindTarget* create(QWidget* widget, QObject* parent);

    QWidget* widget() const;
    /**
     * The document's text, one unit per position. It is read whole once; a change of the
     * document is then copied into it (read whole again only after a large change).
     */
    const QString& text();
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    /** Selects the match and scrolls it into view. */
    void select(const SearchMatch& match);
    /** Marks these spans (the current one apart); an empty list clears the marks. */
    void highlight(const QList<SearchMatch>& spans, const SearchMatch& current);
    /** The span of positions now on screen. */
    SearchMatch visibleSpan() const;

signals:
    void textChanged();
    /** The visible part moved (scrolled or resized). */
    void viewMoved();

private:
    FindTarget(QPlainTextEdit* plain, QTextEdit* rich, QObject* parent);
    QTextDocument* document() const;
    void watch(QTextDocument* doc);
    /** Copies one change of the watched document into the text kept. */
    void take(int position, int removed, int added);
    /** The same for the log view's text. */
    void takeLog(qsizetype position, qsizetype removed, qsizetype added);
    /** The whole text's position of a position of the widget's document. */
    qsizetype fromDocument(int position) const;

    static constexpr int kSpanLimit = 1 << 20;

    QPointer<QPlainTextEdit> m_plain;
    QPointer<QTextEdit> m_rich;
    QPointer<LogView> m_log;
    QPointer<QTextDocument> m_watched;
    QString m_text;
    bool m_stale = true;
};

} // namespace parlevo
