/*
 * Searches either a text widget through a FindTarget or a LogPreview page through its own engine,
 * and shows the outcome as a selection, marks, a count and a note. open() picks one of the two, so
 * m_target and m_page are not both set, and dismiss() lets go of either. For a text widget, find()
 * stores the match in m_current first, then counts and marks, as both steps read it. Work that
 * waits for the event loop hangs on two zero-interval timers, m_counter and m_marker. For a page,
 * findInPage() asks the engine, and its callback fills the labels.
 */
#include "search/FindBar.h"

#include "preview/LogPreview.h"
#include "search/FindTarget.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlevo {

namespace {
/** At most this many matches are marked on screen. */
constexpr int kMaxMarks = 500;

/**
 * The note beside the buttons: it asks for the width of the widest note whatever it shows,
 * so a note never moves the field, and takes less only where the pane has no more.
 */
class NoteLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        QSize s = QLabel::sizeHint();
        // m_widest is a bare text width, so margin and frame are added for both sides; a longer
        // text still gets its own hint.
        s.setWidth(std::max(s.width(), m_widest + 2 * margin() + 2 * frameWidth()));
        return s;
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    void setWidest(int width) {
        // arrange() calls this on each resize, so a new layout is asked for only when the width
        // really changed.
        if (width != m_widest) {
            m_widest = width;
            updateGeometry();
        }
    }

private:
    int m_widest = 0;
};

} // namespace

void FindBar::showNote(QLabel* note, const QString& text) {
    note->setText(text);
    note->setToolTip(text);
    // Clearing a note sends no alert: there is nothing to read out.
    if (text.isEmpty())
        return;
    // Qt 6.4 has no announcement event: an alert on the label, as a message box sends.
    QAccessibleEvent alert(note, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit alerted(text);
}

const QString FindBar::kClearName = QStringLiteral("検索語をクリア");

void FindBar::nameClearButton(QLineEdit* field, const QString& name) {
    // The field's own clear button (⊗) is the only tool button inside it.
    for (QToolButton* b : field->findChildren<QToolButton*>())
        b->setAccessibleName(name);
}

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this)),
      m_loose(new QCheckBox(QStringLiteral("かな・全角半角を区別しない"), this)), m_count(new QLabel(this)),
      m_note(new NoteLabel(this)) {
    setObjectName(QStringLiteral("FindBar"));
    m_field->setObjectName(QStringLiteral("FindText"));
    m_field->setPlaceholderText(QStringLiteral("検索"));
    m_field->setAccessibleName(QStringLiteral("検索"));
    m_field->setClearButtonEnabled(true);
    nameClearButton(m_field);
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_next->setText(QStringLiteral("次へ"));
    m_next->setToolTip(QStringLiteral("次を検索 (Enter, F3)"));
    m_previous->setObjectName(QStringLiteral("FindPrevious"));
    m_previous->setText(QStringLiteral("前へ"));
    m_previous->setToolTip(QStringLiteral("前を検索 (Shift+Enter, Shift+F3)"));
    m_loose->setObjectName(QStringLiteral("FindLoose"));
    m_loose->setChecked(true);
    m_count->setObjectName(QStringLiteral("FindCount"));
    m_note->setObjectName(QStringLiteral("FindNote"));
    // In a narrow pane the note may be cut short: it never widens the bar; its tip shows it whole.
    m_note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // One row where the pane is wide enough, else the option and the count go on a second one,
    // and the note on a third where it would not be whole beside them.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    m_firstRow = new QHBoxLayout;
    m_secondRow = new QHBoxLayout;
    m_thirdRow = new QHBoxLayout;
    for (QHBoxLayout* row : {m_firstRow, m_secondRow, m_thirdRow}) {
        row->setSpacing(4);
        rows->addLayout(row);
    }
    m_firstRow->addWidget(m_field, 1);
    m_firstRow->addWidget(m_previous);
    m_firstRow->addWidget(m_next);
    m_firstRow->addWidget(m_loose);
    m_firstRow->addWidget(m_count);
    m_firstRow->addWidget(m_note);
    m_secondRow->addStretch(1);
    m_thirdRow->addStretch(1);
    m_field->setMinimumWidth(8 * fontMetrics().horizontalAdvance(QChar(u'あ')));
    m_field->installEventFilter(this);

    // The search starts at the selection's start, not its end, so a longer word can match in
    // place: with "ab" selected at 10, adding "c" searches from 10 again and can find "abc" there.
    connect(m_field, &QLineEdit::textEdited, this,
            [this] { find(true, m_target ? m_target->selectionStart() : 0); });
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_loose, &QCheckBox::toggled, this,
            [this] { find(true, m_target ? m_target->selectionStart() : 0); });
    // F3 works wherever the focus is in the window while the bar is shown.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this, this, &FindBar::findNext, Qt::WindowShortcut);
    auto* shiftF3 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this, this, &FindBar::findPrevious,
                                  Qt::WindowShortcut);
    (void)f3;
    (void)shiftF3;

    // Interval 0 fires once per pass of the event loop; the counter repeats until countStep()
    // stops it, so input is handled between chunks.
    m_counter.setInterval(0);
    connect(&m_counter, &QTimer::timeout, this, &FindBar::countStep);
    // Single shot: several scrolls or edits before the loop runs restart the same timer and end in
    // one markVisible().
    m_marker.setSingleShot(true);
    m_marker.setInterval(0);
    connect(&m_marker, &QTimer::timeout, this, &FindBar::markVisible);
    hide();
}

QWidget* FindBar::target() const {
    if (m_page)
        return m_page;
    return m_target ? m_target->widget() : nullptr;
}

void FindBar::open(QWidget* target) {
    // Focus already inside the bar is not recorded, so opening it again while the user types keeps
    // the place noted earlier.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != m_field && !isAncestorOf(focus))
        m_returnFocus = focus;
    if (m_page && m_page != target) {
        disconnect(m_page, nullptr, this, nullptr);
        m_page->findText(QString());
        m_page = nullptr;
    }
    if (auto* preview = qobject_cast<LogPreview*>(target)) {
        if (m_target) {
            m_target->highlight({}, {});
            m_target->deleteLater();
            m_target = nullptr;
        }
        m_page = preview;
        m_pageActive = 0;
    } else if (!m_target || m_target->widget() != target) {
        // Reached when there is no target yet or the widget differs; opening again on the same
        // widget keeps its FindTarget and the text copied there.
        if (m_target) {
            m_target->highlight({}, {});
            m_target->deleteLater();
        }
        m_target = FindTarget::create(target, this);
        // create() gives nullptr for a widget that is neither kind of text edit; the bar still
        // opens, and find() and markVisible() then return early.
        if (m_target) {
            connect(m_target, &FindTarget::textChanged, this, [this] {
                startCount();
                m_marker.start();
            });
            connect(m_target, &FindTarget::viewMoved, &m_marker, qOverload<>(&QTimer::start));
        }
    }
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    m_note->clear();
    if (m_page) {
        m_count->clear();
        return;
    }
    startCount();
    m_marker.start();
}

void FindBar::dismiss() {
    m_counter.stop();
    m_marker.stop();
    m_counting = false;
    // Back where the user was (the input line, say): typing on in the log view would write
    // over the match it holds selected.
    QWidget* back = m_returnFocus && m_returnFocus->isVisible() ? m_returnFocus.data() : target();
    // The widget to go back to is worked out above because target() reads m_page and m_target,
    // which are cleared below.
    m_returnFocus = nullptr;
    if (m_page) {
        disconnect(m_page, nullptr, this, nullptr);
        m_page->findText(QString()); // clears the engine's marks
        m_page = nullptr;
    }
    if (m_target) {
        // A closed bar follows nothing: its copy of the text and its count would cost every
        // later post, undo and key.
        m_target->highlight({}, {});
        // deleteLater() leaves the object alive until the event loop runs again; a signal from it
        // in that time would start the count or the marks anew.
        disconnect(m_target, nullptr, this, nullptr);
        m_target->deleteLater();
        m_target = nullptr;
    }
    // Hiding comes before setFocus(): Qt moves the focus itself when the widget holding it is
    // hidden, which would undo the choice made here.
    hide();
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}

LogSearch FindBar::search() const {
    return LogSearch(m_field->text(), m_loose->isChecked() ? Folding::WidthAndKana : Folding::CaseOnly);
}

// Starting at the selection's end steps past the match now selected; findPrevious() starts at its
// start for the same reason.
void FindBar::findNext() {
    if (isVisible() && m_page)
        findInPage(true, true);
    else if (isVisible() && m_target)
        find(true, m_target->selectionEnd());
}

void FindBar::findPrevious() {
    if (isVisible() && m_page)
        findInPage(false, true);
    else if (isVisible() && m_target)
        find(false, m_target->selectionStart());
}

void FindBar::findInPage(bool forward, bool again) {
    if (!m_page)
        return;
    // Further calls while one is waiting add no second connection, so one upToDate runs one
    // search: in the direction of the first call, for the text the field holds by then.
    if (!m_page->hasPage() || m_page->isRendering()) {
        // The page is still on its way: the search runs once it holds the log.
        if (!std::exchange(m_waitingForPage, true)) {
            QPointer<FindBar> self(this);
            connect(
                m_page, &LogPreview::upToDate, this,
                [self, forward, again] {
                    if (!self)
                        return;
                    self->m_waitingForPage = false;
                    if (self->m_page && self->m_page->hasPage())
                        self->findInPage(forward, again);
                },
                Qt::SingleShotConnection);
        }
        return;
    }
    const QString needle = m_field->text();
    // A new search forgets the last match number, so its first answer is not taken for a wrap; a
    // step to the next or previous match keeps it for the comparison below.
    if (!again)
        m_pageActive = 0;
    if (needle.isEmpty()) {
        m_page->findText(QString());
        m_note->clear();
        m_count->clear();
        emit pageAnswered();
        return;
    }
    // The engine folds case alone; with the box off it matches case too.
    QPointer<FindBar> self(this);
    // The answer comes through a callback, so the bar, the page and the field's text are checked
    // again: an answer to another needle must not reach the labels.
    m_page->findText(needle, !forward, !m_loose->isChecked(), [self, forward, needle](int active, int total) {
        if (!self || !self->m_page || self->m_field->text() != needle)
            return;
        // A wrap shows only in the match number not moving on: after 5 of 5, a forward step that
        // gives 1 is a wrap (1 <= 5), and so is 1 again where there is a single match.
        const bool wrapped = self->m_pageActive > 0 && !self->m_grown &&
                             (forward ? active <= self->m_pageActive : active >= self->m_pageActive);
        self->m_grown = false;
        // Not found, or going round: the log above the page's window may hold more.
        if ((total == 0 || wrapped) && self->m_page->windowStart() > 0) {
            const LogSearch s = self->search();
            const QString text = self->m_page->logText();
            // The whole log is searched backwards from the window's start; a result that went
            // round to the log's end is no reason to grow the page.
            const FindResult above = s.findPrevious(text, self->m_page->windowStart());
            if (above.match.found() && !above.wrapped && above.match.start < self->m_page->windowStart()) {
                // Taking in more of the log can renumber the matches, so the next answer can't be
                // compared with m_pageActive.
                self->m_grown = true;
                LogPreview* preview = self->m_page;
                // Connected before takeInFrom(), so the signal is caught however soon it comes; it
                // then repeats the same step on the larger page.
                QObject::connect(
                    preview, &LogPreview::upToDate, self,
                    [self, forward] {
                        if (self && self->m_page)
                            self->findInPage(forward, true);
                    },
                    Qt::SingleShotConnection);
                preview->takeInFrom(above.match.start);
                return;
            }
        }
        self->m_pageActive = active;
        self->showNote(self->m_note, total == 0 ? QStringLiteral("見つかりません")
                                     : wrapped  ? (forward ? wrappedForward() : wrappedBackward())
                                                : QString());
        // An answer with matches but an active number of 0 is shown as the first, so the label
        // never reads 0 件目.
        self->m_count->setText(
            total == 0 ? QString() : QStringLiteral("%1 件中 %2 件目").arg(total).arg(std::max(active, 1)));
        emit self->pageAnswered();
    });
}

void FindBar::find(bool forward, qsizetype from) {
    if (m_page) {
        findInPage(forward, false);
        return;
    }
    if (!m_target)
        return;
    const LogSearch s = search();
    const QString& text = m_target->text();
    const FindResult r = forward ? s.findNext(text, from) : s.findPrevious(text, from);
    // This must come first: it sets m_current, which the count and the marks need, and scrolls to
    // the match, which decides the span markVisible() reads.
    showResult(r, forward);
    startCount();
    markVisible();
}

QString FindBar::wrappedForward() {
    return QStringLiteral("末尾まで検索したので先頭に戻りました");
}

QString FindBar::wrappedBackward() {
    return QStringLiteral("先頭まで検索したので末尾に戻りました");
}

void FindBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void FindBar::arrange() {
    // Decided on the widest texts the labels can show, so a count or a note never moves them.
    const QFontMetrics metrics = m_note->fontMetrics();
    const int spacing = m_firstRow->spacing();
    const int widestNote =
        std::max(metrics.horizontalAdvance(wrappedForward()), metrics.horizontalAdvance(wrappedBackward()));
    // Set before the early return below, so the note gets its width even if the bar stays at one
    // row. The cast relies on the constructor making m_note a NoteLabel.
    static_cast<NoteLabel*>(m_note)->setWidest(widestNote);
    const int count = metrics.horizontalAdvance(QStringLiteral("99999 件中 99999 件目"));
    const int labels = m_loose->sizeHint().width() + count + widestNote;
    const int first = m_field->minimumWidth() + m_previous->sizeHint().width() + m_next->sizeHint().width();
    // One row holds six widgets with five gaps, plus 4 for the side margins. With first = 300,
    // labels = 500 and spacing 4, one row needs 824 and two need 516; at 515 the note goes to a
    // third.
    const int rows = width() >= first + labels + 5 * spacing + 4 ? 1
                     : width() >= labels + 2 * spacing + 8       ? 2
                                                                 : 3;
    if (rows == m_rows)
        return;
    m_rows = rows;
    // Each widget is taken out of all three rows without asking which one held it; removeWidget()
    // does nothing in the others.
    for (QWidget* w :
         {static_cast<QWidget*>(m_loose), static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_note)})
        for (QHBoxLayout* row : {m_firstRow, m_secondRow, m_thirdRow})
            row->removeWidget(w);
    if (rows == 1) { // after the buttons
        m_firstRow->insertWidget(3, m_loose);
        m_firstRow->insertWidget(4, m_count);
        m_firstRow->insertWidget(5, m_note);
        return;
    }
    m_secondRow->insertWidget(0, m_loose); // before the row's stretch
    m_secondRow->insertWidget(1, m_count);
    if (rows == 2)
        m_secondRow->insertWidget(2, m_note);
    else
        m_thirdRow->insertWidget(0, m_note);
}

void FindBar::showResult(const FindResult& r, bool forward) {
    // Stored even when nothing was found, so an old match is not marked or counted as the current
    // one.
    m_current = r.match;
    if (m_field->text().isEmpty())
        showNote(m_note, QString());
    else if (!r.match.found())
        showNote(m_note, QStringLiteral("見つかりません"));
    else if (r.wrapped)
        showNote(m_note, forward ? wrappedForward() : wrappedBackward());
    else
        showNote(m_note, QString());
    if (r.match.found())
        m_target->select(r.match);
}

void FindBar::startCount() {
    m_countedTo = 0;
    m_total = 0;
    m_before = 0;
    // With nothing to count the label stays blank, and a timer still running stops itself at the
    // next countStep().
    m_counting = m_target && search().searchable();
    m_count->clear();
    if (m_counting) {
        countStep(); // a short log is counted at once
        if (m_counting)
            m_counter.start();
    }
}

void FindBar::countStep() {
    if (!m_counting || !m_target) {
        m_counter.stop();
        return;
    }
    const QString& text = m_target->text();
    const qsizetype to = std::min(text.size(), m_countedTo + kCountStep);
    // m_countedTo and m_before carry over from step to step, so startCount() resets them together
    // with the total. The first step of a text of 3,000,000 units has its end at 2,097,152, the
    // next at 3,000,000.
    m_total += search().count(text, m_countedTo, to, &m_countedTo, m_current.start, &m_before);
    if (m_countedTo >= text.size()) {
        m_counting = false;
        m_counter.stop();
        updateCountLabel();
    }
}

// m_before is the number of matches ahead of the current one: 2 before, out of 7, reads 7 件中 3 件目.
// Without a current match only the total is shown.
void FindBar::updateCountLabel() {
    if (m_total == 0 || !m_current.found())
        m_count->setText(m_total == 0 ? QString() : QStringLiteral("%1 件").arg(m_total));
    else
        m_count->setText(QStringLiteral("%1 件中 %2 件目").arg(m_total).arg(m_before + 1));
}

void FindBar::markVisible() {
    if (!m_target || !isVisible())
        return;
    const LogSearch s = search();
    QList<SearchMatch> marks;
    if (s.searchable()) {
        const QString& text = m_target->text();
        const SearchMatch view = m_target->visibleSpan();
        // Starting before the view catches a match that begins off screen and runs into it. A
        // needle of 4 units gives 2 * 4 + 512 = 520, so a view of 1000 to 3000 is searched from
        // 480 to 3520.
        const qsizetype margin = 2 * m_field->text().size() + 512;
        qsizetype from = std::max<qsizetype>(0, view.start - margin);
        const qsizetype to = std::min(text.size(), view.end() + margin);
        while (marks.size() < kMaxMarks) {
            const SearchMatch m = s.findForward(text, from, to);
            if (!m.found())
                break;
            marks.append(m);
            // Going on from the match's end keeps the marks from overlapping and the loop moving.
            from = m.end();
        }
    }
    // Also reached with an empty list when the field holds nothing searchable, which takes the old
    // marks away.
    m_target->highlight(marks, m_current);
}

// Serves Escape when the focus is on a button or the option; in the field, eventFilter() has the
// key first.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            // Returning true ends the event here, so neither the field nor the bar's
            // keyPressEvent() handles the key again.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlevo
