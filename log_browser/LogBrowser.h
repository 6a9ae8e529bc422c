#pragma once
#include "log_browser/DayListModel.h"
#include "search/DaySearch.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTreeView;

namespace parlevo {

struct AppServices;
class DayIndexer;
class FindBar;
class SearchFilters;
class HitListModel;
class LogPreview;
class LogView;

/**
 * The window of past days' logs: the days of the log folder (DayListModel), the day chosen
 * shown read-only as the log view shows it (every byte kept) with the find bar and, for an
 * HTML log, the preview; and a search across every day, as the user types, narrowed by date
 * and room, whose results open that day at the match (the preview there too). The days are
 * searched through their index in the user's cache folder (DayIndexer), brought up to date
 * while the window is open; a day it does not hold yet is read from its file. Nothing here
 * writes or locks a log file; today's log comes from the chat window.
 */
class LogBrowser : public QWidget {
    Q_OBJECT
public:
    /** indexPath: the index of the days (empty: DayIndexer::defaultPath of the folder). */
    LogBrowser(AppServices& services, const QString& logDir, const QStringList& headerTemplates,
               TodaysLog today, QWidget* parent = nullptr, const QString& indexPath = {});
    ~LogBrowser() override;

    DayListModel& days() { return *m_days; }
    HitListModel& hits() { return *m_hits; }
    LogView* dayView() const { return m_view; }
    /** The path of the day shown, empty for none. */
    const QString& openPath() const { return m_openPath; }
    bool searching() const { return m_search.running(); }
    /** The index is being brought up to date. */
    bool indexing() const;
    const QString& indexPath() const { return m_indexPath; }

    /** Pause after a key in the search field before the search starts (milliseconds). */
    static constexpr int kTypingPause = 250;

    /** Shows the day of a row of the list. */
    void openDay(int row);
    /** Shows a result's day with its match selected. */
    void openHit(int row);
    void startSearch();
    void cancelSearch();

signals:
    /** A search ended (cancelled or not). */
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void sizeDayColumns();
    void showText(const QString& path, const QString& text, const QString& note, bool html);
    void onFound(const QList<DayHit>& hits, qsizetype total);
    void onSkipped(int day, int error);
    void onProgress(int done, int days, int fromFiles);
    void onFinished(qsizetype total, bool cancelled);
    void updateCount();
    void openPath(const QString& path);
    void updateIndex();
    /** Shows the match of a result in the day shown (its span in the file for an HTML day). */
    void showMatch(const DayHit& hit, bool html);
    /** Selects in the day view the scene of the results selected, when they are of the day shown. */
    void selectScene();

    AppServices& m_services;
    const QString m_logDir;
    const QStringList m_templates;
    TodaysLog m_today;
    DayListModel* m_days;
    HitListModel* m_hits;
    const QString m_indexPath;
    DayIndexer* m_indexer;
    DaySearch m_search;
    QTimer m_typingTimer;

    QLineEdit* m_searchField = nullptr;
    QCheckBox* m_loose = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_count = nullptr;
    SearchFilters* m_filters = nullptr;
    QSplitter* m_split = nullptr;
    QTreeView* m_dayList = nullptr;
    QTreeView* m_hitList = nullptr;
    QLabel* m_dayNote = nullptr;
    LogView* m_view = nullptr;
    LogPreview* m_preview = nullptr;
    FindBar* m_findBar = nullptr;

    QString m_openPath;
    /** The paths of the days searched, by their index in the search. */
    QStringList m_searchPaths;
    /** Whether each day searched is an HTML log, by its index in the search. */
    QList<bool> m_searchHtml;
    int m_fromFiles = 0;
    QStringList m_skippedNotes;
    qsizetype m_total = 0;
    int m_done = 0;
    int m_dayCount = 0;
    bool m_cancelled = false;
};

} // namespace parlevo
