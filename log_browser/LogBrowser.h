#pragma once
#include "log_browser/DayListModel.h"
#include "search/DaySearch.h"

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
class FindBar;
class HitListModel;
class LogPreview;
class LogView;

/**
 * The window of past days' logs: the days of the log folder (DayListModel), the day chosen
 * shown read-only as the log view shows it (every byte kept) with the find bar and, for an
 * HTML log, the preview; and a search across every day whose results open that day at the
 * match. Nothing here writes or locks a log file; today's log comes from the chat window.
 */
class LogBrowser : public QWidget {
    Q_OBJECT
public:
    LogBrowser(AppServices& services, const QString& logDir, const QStringList& headerTemplates,
               TodaysLog today, QWidget* parent = nullptr);
    ~LogBrowser() override;

    DayListModel& days() { return *m_days; }
    HitListModel& hits() { return *m_hits; }
    LogView* dayView() const { return m_view; }
    /** The path of the day shown, empty for none. */
    const QString& openPath() const { return m_openPath; }
    bool searching() const { return m_search.running(); }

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
    void showText(const QString& path, const QString& text, const QString& note, bool html);
    void onFound(const QList<DayHit>& hits, qsizetype total);
    void onSkipped(int day, int error);
    void onProgress(int done, int days);
    void onFinished(qsizetype total, bool cancelled);
    void updateCount();
    void openPath(const QString& path);

    AppServices& m_services;
    const QString m_logDir;
    TodaysLog m_today;
    DayListModel* m_days;
    HitListModel* m_hits;
    DaySearch m_search;

    QLineEdit* m_searchField = nullptr;
    QCheckBox* m_loose = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_count = nullptr;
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
    QStringList m_skippedNotes;
    qsizetype m_total = 0;
    int m_done = 0;
    int m_dayCount = 0;
    bool m_cancelled = false;
};

} // namespace parlevo
