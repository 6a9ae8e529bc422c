#pragma once
#include "formats/DayLogs.h"

#include <QAbstractTableModel>
#include <QFileSystemWatcher>
#include <QTimer>
#include <functional>
#include <vector>

namespace parlevo {

class SummaryLoader;

/** Today's log as the chat window holds it: its path, its text and its start (read when needed). */
struct TodaysLog {
    std::function<QString()> path;
    std::function<QString()> text;
    /** The first units of the text (for its summary); text() is cut when not given. */
    std::function<QString(qsizetype units)> start = {};
};

/**
 * The days of the log folder, newest first: date with weekday, the room's title, the first
 * words of the first post, the size. The names and sizes are listed at once; titles and first
 * posts are read off the window's thread, the rows on screen first. Follows the folder while
 * it lives. Today's log is listed (also before it is first written) and summarized from the
 * chat window's text.
 */
class DayListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, TitleColumn, FirstPostColumn, SizeColumn, NameColumn, ColumnCount };

    DayListModel(QString logDir, QStringList headerTemplates, TodaysLog today, QObject* parent = nullptr);
    ~DayListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const DayLogEntry& entry(int row) const { return m_rows[static_cast<size_t>(row)].entry; }
    bool isToday(int row) const { return m_rows[static_cast<size_t>(row)].today; }
    /** The row of a path, -1 when it is not listed. */
    int rowOf(const QString& path) const;
    /** Whether the title and first post of a row have been read. */
    bool summarized(int row) const { return m_rows[static_cast<size_t>(row)].loaded; }
    /** Lists the folder again (the watcher does it after a change). */
    void relist();

    /** What a day's row says about a file that cannot be shown (empty for a good one). */
    static QString problemOf(const DayLogEntry& entry, const DayLogSummary& summary, bool loaded);

signals:
    /** The folder was listed again: rows may have come or gone. */
    void relisted();

private:
    struct Row {
        DayLogEntry entry;
        bool today = false;
        bool loaded = false;
        mutable bool urgent = false;
        DayLogSummary summary;
    };
    std::vector<Row> listRows() const;
    void onSummary(const QString& path, const DayLogSummary& summary);

    const QString m_logDir;
    const QStringList m_templates;
    TodaysLog m_today;
    std::vector<Row> m_rows;
    SummaryLoader* m_loader;
    QFileSystemWatcher m_watcher;
    QTimer m_relistTimer;
};

} // namespace parlevo
