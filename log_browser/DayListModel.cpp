/*
 * Lists the day logs of a folder as table rows and fills in their summaries later. relist takes
 * fresh rows from listRows, carries over summaries that still hold, swaps the rows in under a
 * model reset and then queues the unread files with the loader. onSummary puts each result into
 * its row, and data moves a row's request forward when a view asks for its first post. A change in
 * the folder starts a timer that leads back to relist. The rows in m_rows are the state they all
 * share.
 */
#include "log_browser/DayListModel.h"

#include "log_browser/BrowserTexts.h"
#include "log_browser/SummaryLoader.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace parlevo {

using namespace browser_texts;

namespace {

QString shownDate(const QDate& date) {
    static const QString weekdays = QStringLiteral("日月火水木金土");
    // Qt numbers Monday 1 to Sunday 7, so the remainder puts Sunday at 0, where the string begins.
    return date.toString(QStringLiteral("yyyy/MM/dd")) + u'(' + weekdays.at(date.dayOfWeek() % 7) + u')';
}

QString shownSize(qint64 bytes) {
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes);
    int unit = -1;
    // At least one pass runs, as bytes is 1024 or more here, so unit is a valid index afterwards;
    // the limit of 3 keeps larger sizes in TB. 1536 gives "1.5 KB" and 20480 gives "20 KB".
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    return QString::number(size, 'f', size < 10 ? 1 : 0) + u' ' + QLatin1String(units[unit]);
}

QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// The loader is built from m_templates, not from the moved-out parameter. This relies on
// m_templates being declared before m_loader in the class.
DayListModel::DayListModel(QString logDir, QStringList headerTemplates, TodaysLog today, QObject* parent)
    : QAbstractTableModel(parent), m_logDir(std::move(logDir)), m_templates(std::move(headerTemplates)),
      m_today(std::move(today)), m_loader(new SummaryLoader(m_templates, this)) {
    connect(m_loader, &SummaryLoader::ready, this, &DayListModel::onSummary);
    // A new day's file, a log written beside another, a rename: list again once the folder settles.
    m_relistTimer.setSingleShot(true);
    m_relistTimer.setInterval(150);
    connect(&m_relistTimer, &QTimer::timeout, this, &DayListModel::relist);
    // Each change restarts the timer, so a burst of changes leads to one listing, 150 ms after the
    // last of them.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_relistTimer.start(); });
    if (!m_logDir.isEmpty())
        m_watcher.addPath(m_logDir);
    // relisted is emitted here before a caller can connect to it, so the first rows have to be
    // read from the model itself.
    relist();
}

DayListModel::~DayListModel() = default;

std::vector<DayListModel::Row> DayListModel::listRows() const {
    std::vector<Row> rows;
    const QString todayPath = m_today.path ? m_today.path() : QString();
    bool todayListed = false;
    for (DayLogEntry& e : listDayLogs(m_logDir)) {
        Row row;
        row.today = !todayPath.isEmpty() && e.path == todayPath;
        todayListed = todayListed || row.today;
        // The entry is moved only after its path has been compared above.
        row.entry = std::move(e);
        rows.push_back(std::move(row));
    }
    // Today's log is in the chat window before the close first writes it.
    if (!todayListed && !todayPath.isEmpty()) {
        const QString name = fileNameOf(todayPath);
        if (std::optional<DayLogName> parsed = parseDayLogName(name)) {
            Row row;
            row.today = true;
            // Size and time of 0 mark a file not yet written; data leaves the size cell empty for
            // it. The row goes before the first one it is newer than, or at the end, which keeps
            // the order only if the listing came newest first.
            row.entry = {todayPath, name, *parsed, {EntryStat::Regular, 0, 0}};
            const auto at = std::find_if(rows.begin(), rows.end(),
                                         [&](const Row& r) { return newerFirst(*parsed, r.entry.name); });
            rows.insert(at, std::move(row));
        }
    }
    return rows;
}

void DayListModel::relist() {
    std::vector<Row> rows = listRows();
    // A summary read stays while its file has not changed.
    for (Row& row : rows) {
        // Today's text can change in the window without the file changing, so its summary is made
        // anew each time.
        if (row.today)
            continue;
        const auto old = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) {
            // The stat must match too: a file that has grown or been replaced under the same path
            // is read again.
            return r.entry.path == row.entry.path && r.entry.stat == row.entry.stat;
        });
        if (old != m_rows.end() && old->loaded) {
            row.loaded = true;
            row.summary = old->summary;
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();

    // Requests from the former listing are dropped; rows still unread are queued again below.
    m_loader->clear();
    for (Row& row : m_rows) {
        if (row.loaded)
            continue;
        if (row.today && m_today.text) {
            // From the window's text, not the disk: the first lines only are looked at.
            const QString start =
                m_today.start ? m_today.start(kSummaryBytes) : m_today.text().left(kSummaryBytes);
            row.summary = summarizeDayText(start, m_templates, isHtmlExtension(row.entry.name.extension));
            row.loaded = true;
        } else if (row.entry.stat.type != EntryStat::Regular || row.entry.stat.size > kMaxReadBytes) {
            row.loaded = true; // nothing to read: the row says what it is
        } else {
            m_loader->request(row.entry.path, isHtmlExtension(row.entry.name.extension), false);
        }
    }
    emit relisted();
}

int DayListModel::rowOf(const QString& path) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].entry.path == path)
            return static_cast<int>(i);
    return -1;
}

void DayListModel::onSummary(const QString& path, const DayLogSummary& summary) {
    const int row = rowOf(path);
    // Rows may have been replaced since the request, so the result is placed by path. One for a
    // path no longer listed, or for a row that already has its summary, is ignored.
    if (row < 0 || m_rows[static_cast<size_t>(row)].loaded)
        return;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.summary = summary;
    r.loaded = true;
    // The whole row is announced, because the summary also decides the title, the tooltip and the
    // text colour.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// What the stat alone shows is tested first, so a directory or an oversized file is reported even
// while loaded is false. Invalid bytes come last, since an error that prevents reading matters
// more.
QString DayListModel::problemOf(const DayLogEntry& entry, const DayLogSummary& summary, bool loaded) {
    if (entry.stat.type == EntryStat::Directory)
        return kDirectory;
    if (entry.stat.type == EntryStat::Other)
        return kNotAFile;
    if (entry.stat.type == EntryStat::Missing)
        return unreadable(53);
    // Over the read limit: it can be neither shown nor searched, whatever its start holds.
    if (entry.stat.size > kMaxReadBytes)
        return unreadable(57);
    if (!loaded)
        return {};
    if (summary.error)
        return unreadable(summary.error);
    if (summary.invalidBytes)
        return kInvalidBytes;
    return {};
}

int DayListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DayListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DayListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    const QString problem = problemOf(row.entry, row.summary, row.loaded);
    // Invalid bytes are only a notice: such a row keeps its normal colour and shows its first post
    // after the bracketed problem.
    const bool bad = !problem.isEmpty() && problem != kInvalidBytes;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case DateColumn:
            return shownDate(row.entry.name.date) + (row.today ? kToday : QString());
        case TitleColumn:
            return row.summary.title;
        case FirstPostColumn:
            if (!row.loaded && !bad) {
                if (!row.urgent) {
                    // A view asks for this text when it paints the row. The flag is mutable
                    // because data is const, and it keeps repeated paints from sending the urgent
                    // request again; a new listing starts with it cleared.
                    row.urgent = true; // on screen: read before the rest
                    m_loader->request(row.entry.path, isHtmlExtension(row.entry.name.extension), true);
                }
                return kReading;
            }
            if (!problem.isEmpty())
                return row.summary.firstPost.isEmpty()
                           ? problem
                           : QStringLiteral("［") + problem + QStringLiteral("］") + row.summary.firstPost;
            return row.summary.firstPost;
        case SizeColumn:
            // Only regular files show a size, and today's row stays blank until its file has a
            // modification time, instead of showing "0 B".
            return row.entry.stat.type == EntryStat::Regular && !(row.today && row.entry.stat.modifiedNs == 0)
                       ? shownSize(row.entry.stat.size)
                       : QString();
        case NameColumn:
            return row.entry.fileName;
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole)
        return problem.isEmpty() ? row.entry.path : row.entry.path + u'\n' + problem;
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && bad)
        return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

QVariant DayListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the Column enum, because section is used directly as the index.
    static const QString* const headers[] = {&kDateHeader, &kTitleHeader, &kFirstPostHeader, &kSizeHeader,
                                             &kNameHeader};
    return section >= 0 && section < ColumnCount ? *headers[section] : QVariant();
}

} // namespace parlevo
