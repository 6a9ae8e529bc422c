#pragma once
#include "search/LogSearch.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace parlevo {

class FindTarget;
class LogPreview;

/**
 * The find bar, placed under the searched widget (the log view or the preview). Typing finds
 * the first match from the caret and marks the matches on screen (in the preview the engine
 * finds, marks and counts, folding case only); Enter / F3 and Shift+Enter /
 * Shift+F3 go to the next and previous match, wrapping with a note; the bar counts the matches
 * ("n 件中 m 件目") a chunk at a time between events; Escape closes it and gives the focus back.
 */
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    /** Shows the bar for target (a QPlainTextEdit or QTextEdit) and puts the focus in the field. */
    void open(QWidget* target);
    /** Hides the bar, clears the marks and gives the focus back to the widget searched. */
    void dismiss();

    QWidget* target() const;
    void findNext();
    void findPrevious();

    /** The accessible name of a search field's clear button (⊗), here and in the past days' window. */
    static const QString kClearName;
    /** Names the clear button of field, which must have it enabled. */
    static void nameClearButton(QLineEdit* field, const QString& name = kClearName);

    /** Units of text counted per step between events. */
    static constexpr qsizetype kCountStep = 2 * 1024 * 1024;

signals:
    /** The preview's engine answered a search (the count and the note show its answer). */
    void pageAnswered();
    /** A note ("見つかりません", a wrap) was shown and sent to a screen reader as an alert. */
    void alerted(const QString& note);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LogSearch search() const;
    void find(bool forward, qsizetype from);
    void showResult(const FindResult& r, bool forward);
    void showNote(QLabel* note, const QString& text);
    void startCount();
    void countStep();
    void updateCountLabel();
    /** The preview is searched by its engine, which counts the matches on the page. */
    void findInPage(bool forward, bool again);
    void markVisible();
    /** Puts the option and the labels beside the buttons, or on a row of their own, the note on a third if
     * need be. */
    void arrange();
    static QString wrappedForward();
    static QString wrappedBackward();

    QLineEdit* m_field;
    // Made in the order they are shown, which is the order Tab walks them.
    QToolButton* m_previous;
    QToolButton* m_next;
    QCheckBox* m_loose;
    QLabel* m_count;
    QHBoxLayout* m_firstRow;
    QHBoxLayout* m_secondRow;
    QHBoxLayout* m_thirdRow;
    int m_rows = 1;
    QLabel* m_note;
    FindTarget* m_target = nullptr;
    QPointer<LogPreview> m_page;
    /** The match the engine showed last (1-based; 0: none). */
    int m_pageActive = 0;
    /** A search went looking above the page's window: the next answer is not a wrap. */
    bool m_grown = false;
    bool m_waitingForPage = false;
    /** Where the focus was when the bar opened: it goes back there when the bar closes. */
    QPointer<QWidget> m_returnFocus;
    SearchMatch m_current;
    QTimer m_counter;
    QTimer m_marker;
    qsizetype m_countedTo = 0;
    qsizetype m_total = 0;
    qsizetype m_before = 0;
    bool m_counting = false;
};

} // namespace parlevo
