#pragma once
#include "storage/JournalFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace parlevo {

class Clock;

/** The journal's place in an application directory (AppDir with its trailing "/"). */
QString recoveryJournalPath(const QString& appDir);

/**
 * The running journal of the log view. Every change is one append (O_APPEND, one write)
 * made before the call returns, so it survives a kill or a crash of the program; a thread
 * of its own flushes the file to the disk (fdatasync), coalescing the requests that come
 * while it works, so a power cut loses at most the last moments. compact() starts the file
 * again from a snapshot of the whole text (temporary file and rename).
 *
 * Each file is given room on the disk for the edits that follow its snapshot (2 MiB beyond
 * it), so that the journal keeps every change while a disk fills up; a compact() that does not
 * fit leaves the open file running. When a write fails the journal stops appending (a torn
 * record would hide every later one) and failed() tells so; the next compact() that succeeds
 * starts it again.
 */
class RecoveryJournal {
public:
    RecoveryJournal();
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    /**
     * Starts the journal at path for a run: replaces any file there with the begin record
     * and a snapshot of text. Returns 0 or the error number of the failure.
     */
    int start(const QString& path, std::uint64_t pid, const QString& logDate, const QString& logPath,
              QStringView text);
    /** Records put after the begin record of every file this journal writes (what the run read). */
    void setRunRecords(const QByteArray& records) { m_runRecords = records; }
    /** With a clock, the time of the changes is recorded, once in each minute that has any. */
    void setClock(const Clock* clock) { m_clock = clock; }
    /** Of the text before the change, removed units from position on became added. */
    int recordEdit(qsizetype position, qsizetype removed, QStringView added);
    int recordPathChange(const QString& logPath);
    /** Writes a new file from a snapshot of text (which must be the text as the edits left it). */
    int compact(QStringView text);
    /** Ends the journal after a clean close: the file is removed (or marked ended if it cannot be). */
    void finish();
    /** Stops writing and keeps the file as it is, for the next start. */
    void keep();
    /** The same, the file telling the next start why the close kept it. */
    void keep(journal::KeptReason why);

    bool active() const { return m_fd >= 0; }
    bool failed() const { return m_failed; }
    /** The error of the last failed write (0 when none failed). */
    int lastError() const { return m_lastError; }
    /** Bytes and edit records appended since the last snapshot. */
    qsizetype bytesSinceSnapshot() const { return m_bytesSince; }
    qsizetype editsSinceSnapshot() const { return m_editsSince; }
    qsizetype snapshotBytes() const { return m_snapshotBytes; }

private:
    int append(const QByteArray& record);
    int writeFresh(QStringView text);
    void closeFile();
    void syncLoop();
    void requestSync();

    QString m_path;
    std::uint64_t m_pid = 0;
    QString m_logDate;
    QString m_logPath;
    int m_fd = -1;
    bool m_failed = false;
    int m_lastError = 0;
    qsizetype m_bytesSince = 0;
    qsizetype m_editsSince = 0;
    qsizetype m_snapshotBytes = 0;
    QByteArray m_runRecords;
    const Clock* m_clock = nullptr;
    qint64 m_lastChangeMs = 0;
    qint64 m_stampedMinute = -1; // the minute of the last time record in the open file

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_syncPending = false;
    bool m_stopping = false;
    int m_syncFd = -1; // the file the flushing thread works on, under m_mutex
    std::thread m_syncer;
};

} // namespace parlevo
