#pragma once
#include "durability/FileAccess.h"
#include "platform/BackgroundTask.h"

#include <QList>
#include <QObject>
#include <QString>

namespace parlevo {

/** A day's file the index should hold. */
struct DayFile {
    QString path;
    /** Its name in the log folder: the index's key. */
    QString name;
    EntryStat stat;
    bool html = false;
};

/**
 * Brings the index of a log folder's days up to date off the window's thread: a day whose
 * file's size or time changed is read again, and made anew when its bytes changed (their
 * CRC-32); days not there any more are taken out; the newest days go first. A damaged or
 * locked index is deleted and made anew, without a word to the user (said in quietLog).
 */
class DayIndexer : public QObject {
    Q_OBJECT
public:
    explicit DayIndexer(QString indexPath, QObject* parent = nullptr);
    ~DayIndexer() override;

    /** Starts bringing the index up to these days (newest first); one run going is replaced. */
    void update(QList<DayFile> days);
    bool running() const { return m_running; }
    const QString& indexPath() const { return m_path; }

    /** The index of the days of logDir in the user's cache folder (one file for each folder). */
    static QString defaultPath(const QString& logDir);

    /** Bytes of files read and written to the index at a time, at most (past one day). */
    static constexpr qint64 kBatchBytes = 64 * 1024 * 1024;

signals:
    /** Days up to date so far, of all. */
    void progress(int done, int days);
    /** The run ended: every day up to date (ok), or the index could not be had (then searches read the
     * files). */
    void finished(bool ok);

private:
    const QString m_path;
    bool m_running = false;
    BackgroundTask m_task{this};
};

} // namespace parlevo
