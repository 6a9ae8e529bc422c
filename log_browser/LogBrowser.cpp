/*
 * Shows the days of a log folder beside the text of the chosen day, and searches the words of many
 * days at once. Choosing a row in the day list or a result leads through openDay or openHit to
 * openPath, which fills the view by way of showText. A search starts in startSearch and comes back
 * through the signals of m_search, each handler ending in updateCount. The results name their day
 * by its place in m_searchPaths, so that list has to stay as it was when the search began. The day
 * list also feeds the indexer and the date filter each time the folder is listed again.
 */
#include "log_browser/LogBrowser.h"

#include "day_index/DayIndexer.h"
#include "day_index/IndexedSource.h"
#include "export/ExportCommand.h"

#include "log_browser/BrowserTexts.h"
#include "log_browser/HitListModel.h"
#include "log_browser/ResultScene.h"
#include "log_browser/SearchFilters.h"
#include "log_view/LogView.h"
#include "platform/AppServices.h"
#include "preview/LogPreview.h"
#include "search/DayText.h"
#include "search/FindBar.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace parlevo {

using namespace browser_texts;

namespace {

// Both lists are built here. The model is set before the caller connects anything, because
// setModel gives the view a new selection model and a connection made earlier would listen to the
// old one.
QTreeView* newList(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* list = new QTreeView(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true); // a thousand days lay out at once
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setModel(model);
    return list;
}

/**
 * A top-level QWidget is told to a screen reader as a client area ("filler"): this window says it
 * is a window, as the chat window and the dialogs do.
 */
QAccessibleInterface* windowInterface(const QString& className, QObject* object) {
    // Qt asks an installed factory about any object that needs an accessible interface, so this
    // one answers for this class name alone and checks that the object is a widget before the
    // cast.
    if (className == QLatin1String(LogBrowser::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // Null lets Qt go on to its other factories and its own interfaces.
    return nullptr;
}

} // namespace

LogBrowser::LogBrowser(AppServices& services, const QString& logDir, const QStringList& headerTemplates,
                       TodaysLog today, QWidget* parent, const QString& indexPath)
    : QWidget(parent, Qt::Window), m_services(services), m_logDir(logDir), m_templates(headerTemplates),
      m_today(today), m_days(new DayListModel(logDir, headerTemplates, today, this)),
      m_hits(new HitListModel(this)),
      m_indexPath(indexPath.isEmpty() ? DayIndexer::defaultPath(logDir) : indexPath),
      m_indexer(new DayIndexer(m_indexPath, this)) {
    // The static is initialized once in the process, so opening a second browser does not install
    // the factory again. The comma expression only gives the static a value to hold.
    static const bool windowRole = (QAccessible::installFactory(windowInterface), true);
    Q_UNUSED(windowRole);
    setObjectName(QStringLiteral("LogBrowser"));
    setWindowTitle(kCaption);
    // The controls come before the connections and the first updateIndex: the handlers below use
    // m_dayList and m_count, and updateIndex hands the range of days to m_filters.
    buildControls();
    resize(960, 640);

    connect(&m_search, &DaySearch::found, this, &LogBrowser::onFound);
    connect(&m_search, &DaySearch::skipped, this, &LogBrowser::onSkipped);
    connect(&m_search, &DaySearch::progress, this, &LogBrowser::onProgress);
    connect(&m_search, &DaySearch::finished, this, &LogBrowser::onFinished);
    // The day shown stays chosen when the folder is listed again; the index follows the folder.
    connect(m_days, &DayListModel::relisted, this, [this] {
        // A day that has left the folder gives -1: its text stays in the view and no row is chosen
        // for it. If the row becomes current anew, openPath returns early for a past day already
        // shown, so the place the user was reading at is kept.
        const int row = m_days->rowOf(m_openPath);
        if (row >= 0)
            m_dayList->setCurrentIndex(m_days->index(row, 0));
        updateIndex();
    });
    // The index coming up to date changes the count's note on days read from their files; before
    // any search there is no count to say (not "見つかりません").
    connect(m_indexer, &DayIndexer::finished, this, [this] {
        if (!m_count->text().isEmpty())
            updateCount();
    });
    updateIndex();
    // The day shown, or its selected lines (a found result's scene), as a picture, a PDF, rich text.
    addExportKeys(this, [this]() -> std::optional<ExportContext> {
        // Before a day has been opened there is nothing to export. The open path is looked up when
        // the function is called, so the export is of the day shown then.
        if (m_openPath.isEmpty())
            return std::nullopt;
        const QFileInfo day(m_openPath);
        // The export starts from the day's own folder and name. completeBaseName drops just the
        // last suffix, so a day "a.b.html" gives "a.b".
        return ExportContext{this,
                             *m_view,
                             m_services.dialogs,
                             m_services.clock,
                             m_services.applicationDirectory,
                             day.absolutePath() + QLatin1Char('/'),
                             day.completeBaseName(),
                             isHtmlLogPath(m_openPath),
                             QStringLiteral("\r\n")};
    });
}

bool LogBrowser::indexing() const {
    return m_indexer->running();
}

// Hands the indexer the past days and the filters the span of all days, today included. Called at
// the start, after each new listing, and after a search that had to read files.
void LogBrowser::updateIndex() {
    QList<DayFile> files;
    QDate oldest;
    QDate newest;
    for (int row = 0; row < m_days->rowCount(); ++row) {
        const DayLogEntry& e = m_days->entry(row);
        // The rows run from the newest day to the oldest, so the first row gives the newest date
        // and the last assignment leaves the oldest. With rows of the 9th, 7th and 2nd, newest is
        // the 9th and oldest ends as the 2nd. An empty folder leaves both dates invalid.
        oldest = e.name.date;
        if (!newest.isValid())
            newest = e.name.date;
        // The name is what follows the last slash. A path without one gives -1 + 1 = 0, which
        // takes the whole string.
        if (!m_days->isToday(row)) // searched from the chat window's text
            files.append({e.path, e.path.mid(e.path.lastIndexOf(u'/') + 1), e.stat,
                          isHtmlExtension(e.name.extension)});
    }
    if (m_filters)
        m_filters->setDays(oldest, newest);
    m_indexer->update(std::move(files));
}

LogBrowser::~LogBrowser() = default;

// Builds the widgets from top to bottom. The order matters near the end: choosing the first day
// opens it at once, which needs the note, the view and the preview to exist.
void LogBrowser::buildControls() {
    auto* top = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    top->addLayout(searchRow);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("DaySearchText"));
    m_searchField->setPlaceholderText(kSearchPlaceholder);
    m_searchField->setAccessibleName(kSearchName);
    m_searchField->setClearButtonEnabled(true);
    FindBar::nameClearButton(m_searchField);
    m_loose = new QCheckBox(kLooseCaption, this);
    m_loose->setObjectName(QStringLiteral("DaySearchLoose"));
    m_loose->setChecked(true);
    m_start = new QPushButton(kSearchCaption, this);
    m_start->setObjectName(QStringLiteral("DaySearchStart"));
    m_cancel = new QPushButton(kCancelCaption, this);
    m_cancel->setObjectName(QStringLiteral("DaySearchCancel"));
    m_cancel->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("DaySearchProgress"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(120);
    m_progress->setValue(0);
    m_progress->hide(); // shown while a search runs
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("DaySearchCount"));
    searchRow->addWidget(m_searchField, 1);
    searchRow->addWidget(m_loose);
    searchRow->addWidget(m_start);
    searchRow->addWidget(m_cancel);
    searchRow->addWidget(m_progress);
    searchRow->addWidget(m_count, 1);
    // The count takes the room left to it: the field and the buttons stay where they are.
    m_count->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_count->setMinimumWidth(0);
    m_filters = new SearchFilters(this);
    m_filters->setObjectName(QStringLiteral("DaySearchFilters"));
    top->addWidget(m_filters);
    // As the user types: a search once the keys pause; Enter or the button at once.
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(kTypingPause);
    connect(&m_typingTimer, &QTimer::timeout, this, &LogBrowser::startSearch);
    // Each key starts the pause over, so a search runs once after the last one. textEdited comes
    // from the user's edits and not from setText. An emptied field starts the timer too, so that
    // startSearch can clear the old results.
    connect(m_searchField, &QLineEdit::textEdited, this, [this] { m_typingTimer.start(); });
    connect(m_filters, &SearchFilters::changed, this, [this] {
        // With an empty field a changed filter has no search to repeat.
        if (!m_searchField->text().isEmpty())
            m_typingTimer.start();
    });
    connect(m_loose, &QCheckBox::toggled, this, [this] {
        if (!m_searchField->text().isEmpty())
            m_typingTimer.start();
    });
    connect(m_searchField, &QLineEdit::returnPressed, this, &LogBrowser::startSearch);
    connect(m_start, &QPushButton::clicked, this, &LogBrowser::startSearch);
    connect(m_cancel, &QPushButton::clicked, this, &LogBrowser::cancelSearch);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("BrowserSplitter"));
    top->addWidget(m_split, 1);
    auto* lists = new QSplitter(Qt::Vertical, m_split);
    m_dayList = newList(QStringLiteral("DayList"), m_days, lists);
    m_dayList->setAccessibleName(kCaption);
    sizeDayColumns();
    m_hitList = newList(QStringLiteral("HitList"), m_hits, lists);
    m_hitList->setAccessibleName(kFoundHeader);
    m_hitList->setItemDelegateForColumn(HitListModel::FoundColumn, new HitDelegate(m_hitList));
    m_hitList->header()->resizeSection(HitListModel::DayColumn, 130);
    m_hitList->header()->resizeSection(HitListModel::LineColumn, 50);
    m_hitList->hide();
    // Shift+click (or Shift+arrows) over results of one day: their scene is selected in the day
    // view, for the export's commands there.
    m_hitList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_hitList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectScene(); });
    connect(m_dayList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The current index turns invalid when the model is reset. The day shown then
                // stays as it is.
                if (current.isValid())
                    openDay(current.row());
            });
    // A click, Enter or a double click on a result: a result chosen with the arrow keys shows too.
    connect(m_hitList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    openHit(current.row());
            });
    // Enter or a double click on a result goes on to its day, to read on from the match.
    connect(m_hitList, &QAbstractItemView::activated, this, [this](const QModelIndex& i) {
        openHit(i.row());
        m_view->setFocus();
    });

    auto* pane = new QWidget(m_split);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_dayNote = new QLabel(pane);
    m_dayNote->setObjectName(QStringLiteral("DayNote"));
    m_dayNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paneLayout->addWidget(m_dayNote);
    auto* views = new QSplitter(Qt::Horizontal, pane);
    paneLayout->addWidget(views, 1);
    m_view = new LogView(views);
    m_view->setObjectName(QStringLiteral("DayText"));
    m_view->setAccessibleName(kDayViewName);
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An HTML day is shown rendered beside its text, as in the chat window.
    m_preview = new LogPreview(m_services.dialogs, m_services.shell, views);
    m_preview->setObjectName(QStringLiteral("DayPreview"));
    m_preview->setBaseDirectory(m_logDir);
    m_preview->hide();
    m_findBar = new FindBar(pane);
    m_findBar->hide();
    paneLayout->addWidget(m_findBar);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        // The search bar works on the side the user is in: the preview when it is shown and holds
        // the focus, otherwise the text.
        m_findBar->open(!m_preview->isHidden() && m_preview->hasFocusInside()
                            ? static_cast<QWidget*>(m_preview)
                            : static_cast<QWidget*>(m_view));
    });
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 1);
    // The two widths add up to the 960 the constructor gives the window.
    m_split->setSizes({540, 420});
    // Opens the newest day, through the selection model's signal connected above.
    if (m_days->rowCount() > 0)
        m_dayList->setCurrentIndex(m_days->index(0, 0));
    // The window opens for a search; Down in the field goes on to the results.
    m_searchField->installEventFilter(this);
    m_searchField->setFocus();
}

void LogBrowser::sizeDayColumns() {
    // Every column's header whole at the window's first size: the first post takes what is left.
    QHeaderView* dayHeader = m_dayList->header();
    // By default the last column would stretch as well and take a share of the space meant for the
    // first post.
    dayHeader->setStretchLastSection(false);
    const QFontMetrics fm = m_dayList->fontMetrics();
    // Measured in the list's own font on a sample as long as the longest date, with the mark for
    // today added, plus 16 pixels of margin. The size and name columns are measured the same way.
    dayHeader->resizeSection(DayListModel::DateColumn,
                             fm.horizontalAdvance(QStringLiteral("0000/00/00(月)") + kToday) + 16);
    dayHeader->resizeSection(DayListModel::TitleColumn, 80);
    dayHeader->resizeSection(DayListModel::SizeColumn, fm.horizontalAdvance(QStringLiteral("000.0 KB")) + 16);
    dayHeader->resizeSection(DayListModel::NameColumn,
                             fm.horizontalAdvance(QStringLiteral("00000000-0.html")) + 16);
    dayHeader->setSectionResizeMode(DayListModel::FirstPostColumn, QHeaderView::Stretch);
}

// Watches the search field for the Down key alone. Without results the key goes on to the field as
// usual.
bool LogBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_searchField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_hits->rowCount() > 0) {
        m_hitList->setFocus();
        // A result chosen earlier stays the current one. Otherwise the first is chosen, which also
        // opens it through currentRowChanged.
        if (!m_hitList->currentIndex().isValid())
            m_hitList->setCurrentIndex(m_hits->index(0, 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts a day, or the note on why it cannot be shown, into the right side. The preview is let go
// before the text changes and follows the view again only for an HTML day, once the text and the
// caret are in place.
void LogBrowser::showText(const QString& path, const QString& text, const QString& note, bool html) {
    m_openPath = path;
    m_dayNote->setText(note.isEmpty() ? path : path + QStringLiteral("　") + note);
    m_preview->follow(nullptr);
    m_view->setText(text);
    // At the day's end, as the chat window shows its log: the caret at the start would bring the
    // whole day into the view's document, which holds only its end until the user goes up.
    m_view->moveCaretToEnd();
    if (html) {
        m_preview->follow(m_view);
        m_preview->show();
    } else {
        m_preview->hide();
    }
}

// Opens a day by its path for both lists. A path no longer listed has row -1 and is read from its
// file as plain text.
void LogBrowser::openPath(const QString& path) {
    const int row = m_days->rowOf(path);
    const bool html = row >= 0 && isHtmlExtension(m_days->entry(row).name.extension);
    // Today's log is shown as the chat window holds it now, a past day as read once.
    if (row >= 0 && m_days->isToday(row) && m_today.text) {
        const QString text = m_today.text();
        // Today's log can have grown since it was shown, so the text is compared as well as the
        // path. When both are the same nothing is set, and the caret and selection stay.
        if (path != m_openPath || text != m_view->text())
            showText(path, text, kToday, html);
        return;
    }
    // Several results in one past day read its file once: after the first, only the selection
    // moves.
    if (path == m_openPath)
        return;
    const DayLogText day = readDayLog(path);
    // showText notes the path for a failed file too, so choosing another result in it does not try
    // the read again until a different day has been opened.
    if (day.error) {
        showText(path, QString(), unreadable(day.error), false);
        return;
    }
    // A day with such bytes is still shown, with the note beside its path.
    showText(path, day.text, hasInvalidBytes(day.text) ? kInvalidBytes : QString(), html);
}

// Decides from the listing alone whether a row can be read. A directory, another kind of entry or
// a file over kMaxReadBytes gets its problem as the note, without being opened.
void LogBrowser::openDay(int row) {
    if (row < 0 || row >= m_days->rowCount())
        return;
    const DayLogEntry& e = m_days->entry(row);
    if (e.stat.type == EntryStat::Directory || e.stat.type == EntryStat::Other ||
        e.stat.size > kMaxReadBytes) {
        showText(e.path, QString(), DayListModel::problemOf(e, {}, false), false);
        return;
    }
    openPath(e.path);
}

// The day's text has to be in the view before showMatch runs, since the match is a place in that
// text.
void LogBrowser::openHit(int row) {
    if (row < 0 || row >= m_hits->rowCount())
        return;
    const DayHit& hit = m_hits->hit(row);
    // The day number counts the days taken into the search, not the rows of the day list, which
    // may have been listed again since.
    if (hit.day >= m_searchPaths.size())
        return;
    const QString path = m_searchPaths[hit.day];
    openPath(path);
    const int dayRow = m_days->rowOf(path);
    if (dayRow >= 0) {
        // Moving the day list would otherwise call openDay for the day just opened. With the
        // signals blocked the view does not hear of the change either, so it is told to repaint.
        const QSignalBlocker quiet(m_dayList->selectionModel());
        m_dayList->setCurrentIndex(m_days->index(dayRow, 0));
        m_dayList->viewport()->update();
    }
    showMatch(hit, hit.day < m_searchHtml.size() && m_searchHtml[hit.day]);
}

// Selects a match in the view. A plain day's match is already a place in the text. An HTML day's
// is a place in its words and is first turned into a span of the source, which the preview then
// uses as well.
void LogBrowser::showMatch(const DayHit& hit, bool html) {
    qsizetype start = hit.match.start;
    qsizetype length = hit.match.length;
    if (html) {
        // The result is in the day's words: its span in the file's text, tags and entities whole.
        const QString text = m_view->text();
        const SourceSpan span = htmlSourceSpan(text, htmlWords(text), start, length);
        start = span.start;
        length = span.length;
    }
    m_view->select(start, length);
    m_view->centerCursor();
    // The preview follows to the result's line.
    if (!m_preview->isHidden())
        m_preview->takeInFrom(start);
}

// With a single row chosen the match selected by openHit stands. From two rows on, the lines from
// the first result to the last are selected.
void LogBrowser::selectScene() {
    const QModelIndexList rows = m_hitList->selectionModel()->selectedRows();
    if (rows.size() < 2)
        return;
    // The selected rows come in no promised order, so the ends are searched for: rows 5, 3 and 4
    // give first 3 and last 5.
    int first = rows.first().row();
    int last = first;
    for (const QModelIndex& i : rows) {
        first = std::min(first, i.row());
        last = std::max(last, i.row());
    }
    const DayHit& a = m_hits->hit(first);
    const DayHit& b = m_hits->hit(last);
    // The line numbers are applied to the text in the view, so the results must also belong to the
    // day that is open.
    if (a.day != b.day || a.day >= m_searchPaths.size() || m_searchPaths[a.day] != m_openPath)
        return; // a scene is of one day
    const ResultScene scene =
        sceneOf(m_view->text(), std::min(a.line, b.line), std::max(a.line, b.line), kSceneLines, kSceneLines);
    m_view->select(scene.start, scene.length);
}

// Starts a search from the field, the checkbox and the filters as they are now. Reached from the
// timer, Enter and the button. Stopping the timer first keeps Enter from being followed by a
// second, equal search.
void LogBrowser::startSearch() {
    m_typingTimer.stop();
    const Folding folding = m_loose->isChecked() ? Folding::WidthAndKana : Folding::CaseOnly;
    DayQuery query{DayQuery::wordsOf(m_searchField->text()), folding, {}};
    const SearchNarrowing narrowing = m_filters->narrowing();
    query.room = narrowing.room;
    // std::all_of is true for an empty list, so the check for no words has to stand by itself. One
    // word that cannot be searched for stops the whole search.
    const bool searchable = !query.words.isEmpty() &&
                            std::all_of(query.words.begin(), query.words.end(),
                                        [&](const QString& w) { return LogSearch(w, folding).searchable(); });
    if (!searchable) {
        // Nothing to look for: what was found before goes.
        m_search.cancel();
        m_hits->reset({});
        m_hitList->hide();
        // The handler for the indexer's finished signal takes an empty text to mean that there is
        // no search to report on.
        m_count->clear();
        return;
    }
    // days, labels, m_searchPaths and m_searchHtml grow together, and a day number in a result is
    // a place in all four. A day the filters leave out is added to none of them: of three rows
    // with the middle one left out, day 1 is the third row.
    QList<SearchDay> days;
    QStringList labels;
    m_searchPaths.clear();
    m_searchHtml.clear();
    for (int i = 0; i < m_days->rowCount(); ++i) {
        // Oldest first walks the same rows from the end: with three rows, i = 0, 1, 2 gives rows
        // 2, 1, 0.
        const int row = narrowing.oldestFirst ? m_days->rowCount() - 1 - i : i;
        const DayLogEntry& e = m_days->entry(row);
        if (!narrowing.takes(e.name.date))
            continue;
        const bool html = isHtmlExtension(e.name.extension);
        SearchDay day{e.path, std::nullopt, html, e.stat.size};
        // Today is searched in the text as it is at this moment, since its file may not have been
        // written yet.
        if (m_days->isToday(row) && m_today.text)
            day.text = m_today.text();
        days.append(std::move(day));
        labels << m_days->data(m_days->index(row, DayListModel::DateColumn)).toString();
        m_searchPaths << e.path;
        m_searchHtml << html;
    }
    // The old results go before the new search starts, so that no row is left whose day number
    // would point into the new paths.
    m_hits->reset(labels);
    m_skippedNotes.clear();
    m_total = 0;
    m_done = 0;
    m_fromFiles = 0;
    // Taken here because days is moved into the search below.
    m_dayCount = static_cast<int>(days.size());
    m_cancelled = false;
    // A range of 0 to 0 would make the bar show endless activity. With no days the maximum is 1
    // and the bar stays empty.
    m_progress->setRange(0, std::max(1, m_dayCount));
    m_progress->setValue(0);
    m_hitList->show();
    m_progress->show();
    m_cancel->setEnabled(true);
    m_search.start(std::move(days), std::move(query),
                   std::make_shared<IndexedSource>(m_indexPath, m_templates));
    updateCount();
}

// Only asks the search to stop. The button, the bar and the count change when onFinished brings
// the cancelled flag.
void LogBrowser::cancelSearch() {
    m_search.cancel();
}

// Results come in batches, each added below the last. The total is the count so far and replaces
// the old one.
void LogBrowser::onFound(const QList<DayHit>& hits, qsizetype total) {
    m_hits->append(hits);
    m_total = total;
    updateCount();
}

// Each day that could not be read becomes one line of the count's tooltip, while the count itself
// gives their number.
void LogBrowser::onSkipped(int day, int error) {
    if (day < m_searchPaths.size())
        m_skippedNotes << m_searchPaths[day] + QStringLiteral("：") + unreadable(error);
    updateCount();
}

// Both numbers are running totals from the search, so they are set and not added up.
void LogBrowser::onProgress(int done, int days, int fromFiles) {
    m_done = done;
    m_fromFiles = fromFiles;
    m_progress->setRange(0, std::max(1, days));
    m_progress->setValue(done);
    updateCount();
}

// Ends a search whether it ran through or was cancelled. The signal goes out last, when the
// buttons and the count already show the end.
void LogBrowser::onFinished(qsizetype total, bool cancelled) {
    m_total = total;
    m_cancelled = cancelled;
    m_cancel->setEnabled(false);
    m_progress->hide();
    updateCount();
    // Days read from their files: the index lacks them (deleted, damaged, behind): it catches up.
    if (m_fromFiles > 0 && !m_indexer->running())
        updateIndex();
    emit searchFinished();
}

// Builds the whole line anew from the counters, so it may be called after any change, also when
// only the indexer's state has changed. While a search runs with 12 found and 3 of 10 days done it
// reads "12 件（3 / 10 日を検索）".
void LogBrowser::updateCount() {
    const bool running = m_search.running();
    QString text = searchCount(m_total, m_done, m_dayCount, running);
    // A cancelled search has not looked everywhere, so with no results it keeps "0 件" and the note
    // of the cancel in place of saying nothing was found.
    if (!running && m_total == 0 && !m_cancelled)
        text = kNothingFound;
    // The list can hold fewer results than were found: 1500 found with 1000 rows gives "1500 件（最初の
    // 1000 件を表示）". This is left out while the search runs.
    if (m_total > m_hits->rowCount() && !running)
        text += QStringLiteral("（") + hitsKept(m_hits->rowCount()) + QStringLiteral("）");
    if (m_cancelled)
        text += QStringLiteral("　") + kSearchCancelled;
    if (!m_skippedNotes.isEmpty())
        text += QStringLiteral("　") + daysSkipped(static_cast<int>(m_skippedNotes.size()));
    // The note says the index is being made as long as the indexer runs, which is why its finished
    // signal leads back here.
    if (m_fromFiles > 0)
        text += QStringLiteral("　") + daysFromFiles(m_fromFiles, m_indexer->running());
    m_count->setText(text);
    m_count->setToolTip(m_skippedNotes.join(u'\n'));
}

} // namespace parlevo
