#pragma once
#include "durability/JournalFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace parlevo {

class Clock;

/** The journal's place in an application directory (AppDir with its trailing "/"). */
QString recoveryJournalPath(const QString& appDir);
/** The n-th name (1, 2, ...) for a journal set aside beside it, with the date of its log. */
QString recoveryJournalAsidePath(const QString& appDir, const QString& logDate, int n);

/**
 * The whole text for a snapshot, taken cheaply where it changes and read where it is written:
 * pieces() is called on the journal's own thread, so it must read a copy that the changes made
 * meanwhile do not touch (the log view's chunks, which are shared, never changed). It gives
 * the text to `take` in order, in pieces of any size, `length` units in all.
 */
struct TextSnapshot {
    using Take = std::function<void(QStringView)>;
    TextSnapshot() = default;
    TextSnapshot(qsizetype units, std::function<void(const Take& take)> inPieces)
        : length(units), pieces(std::move(inPieces)) {}
    qsizetype length = 0; // in UTF-16 units
    std::function<void(const Take& take)> pieces;
    /**
     * The same text as up to `parts` snapshots one after the other, never cut between the two
     * surrogates of a pair, for readers that take them on several threads at once. Empty for a
     * text that cannot be cut so: it is read whole, through pieces.
     */
    std::function<std::vector<TextSnapshot>(std::size_t parts)> split;
    /** A snapshot of a text held here already. */
    static TextSnapshot of(QStringView text);
};

/**
 * The running journal of the log view. Every change is one append (O_APPEND) made before the
 * call returns, so it survives a kill or a crash of the program; a thread of its own flushes
 * the file to the disk (fdatasync), coalescing the requests that come while it works, so a
 * power cut loses at most the last moments.
 *
 * A snapshot starts the file again from the whole text. The same thread writes it beside the
 * journal, a block at a time from the text's pieces (never built whole), syncs it, appends the
 * changes that came meanwhile (each also went to the open file as it came) and renames it over
 * the journal with no change left between: at every moment the file at the journal's place is
 * whole and holds every change written. A small text at start is written at once, before
 * start() returns. While a start's snapshot is still on its way there is no file yet to take a
 * change: a change then waits for it (for its writing only, when no journal was there to replace:
 * such a file is synced once it is in place).
 *
 * Each file is given room on the disk for the edits that follow its snapshot (2 MiB beyond
 * it), so that the journal keeps every change while a disk fills up; a snapshot that does not
 * fit leaves the open file running. When an append fails the journal stops appending (a torn
 * record would hide every later one): what the write left of the record gives way to a record
 * that says the file stopped there, and failed() tells so; the records that close the run (kept,
 * end) still follow it, and under a file-size limit room is kept for them. The next snapshot
 * that succeeds starts the journal again, with the changes made since the failure.
 */
class RecoveryJournal {
public:
    RecoveryJournal();
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    /**
     * Starts the journal at path for a run: replaces any file there with the begin record and
     * a snapshot of text. Returns 0 or the error number of the failure, which for a text too
     * large to write at once is known only later (failed(), and every change then returns it).
     */
    int start(const QString& path, std::uint64_t pid, const QString& logDate, const QString& logPath,
              TextSnapshot text);
    /** Records put after the begin record of every file this journal writes (what the run read). */
    void setRunRecords(const QByteArray& records) { m_runRecords = records; }
    /** With a clock, the time of the changes is recorded, once in each minute that has any. */
    void setClock(const Clock* clock) { m_clock = clock; }
    int start(const QString& path, std::uint64_t pid, const QString& logDate, const QString& logPath,
              QStringView text) {
        return start(path, pid, logDate, logPath, TextSnapshot::of(text));
    }
    /**
     * Of the text before the change, removed units from position on became added. 0 when the
     * change is in the journal, else the error that keeps it out (an earlier one included).
     */
    int recordEdit(qsizetype position, qsizetype removed, QStringView added);
    int recordPathChange(const QString& logPath);
    /**
     * Hands a new snapshot (the text as the edits left it) to the journal's thread; false when
     * the journal is not running or a snapshot is on its way already. The counts since the last
     * snapshot start again at once, so one that fails is tried after as many changes again.
     */
    bool compact(TextSnapshot text);
    bool compact(QStringView text) { return compact(TextSnapshot::of(text)); }
    /**
     * The open file is no longer at the journal's place (removed, renamed, or another file put
     * there): the changes it takes would be gone with a kill. False while a snapshot is on its
     * way (it takes the place), or when no file is open (failed() tells that).
     */
    bool detached() const;
    /**
     * A new file at the journal's place from the whole text (the text as the edits left it), for
     * an open file detached(). A small text is written before the call returns, its error the
     * answer; a larger one goes to the journal's thread. When it fails the open file is let go
     * and failed() tells, as after a failed append.
     */
    int reattach(TextSnapshot text);
    int reattach(QStringView text) { return reattach(TextSnapshot::of(text)); }
    /**
     * Called, on whichever thread wrote it, when a file the user must hear about could not be
     * made: a start's, or a reattach's. Set before start().
     */
    void setFailureListener(std::function<void(int error)> listener);
    /** Waits until no snapshot is on its way; the error of the last one (0 when it took its place). */
    int waitForSnapshot();
    /** Ends the journal after a clean close: the file is removed (or marked ended if it cannot be). */
    void finish();
    /** Stops writing and keeps the file as it is, for the next start. */
    void keep();
    /** The same, the file telling the next start why the close kept it. */
    void keep(journal::KeptReason why);

    /** Started and not yet finished or kept: it is given every change (failed or not). */
    bool running() const { return !m_path.isEmpty(); }
    /** A file takes the changes now. */
    bool active() const;
    /** The journal cannot take a change: the last write failed, or no file could be made. */
    bool failed() const;
    /** The error of the last failed write (0 when none failed). */
    int lastError() const;
    /** Bytes and edit records appended since the last snapshot. */
    qsizetype bytesSinceSnapshot() const { return m_bytesSince; }
    qsizetype editsSinceSnapshot() const { return m_editsSince; }
    qsizetype snapshotBytes() const { return m_snapshotBytes; }

private:
    /** A snapshot for the journal's thread: what the new file begins with, and the text. */
    struct Job {
        QString path;
        QByteArray head;
        TextSnapshot text;
        unsigned newFileMode = 0600;
        bool tell = false; // a failure is the user's news: a start's, or one for a file gone from its place
    };
    enum class Settle { LetGo, KeepWhole };
    /** What every journal file begins with, before its snapshot. */
    QByteArray fileHead() const;
    /** Gives a snapshot to the journal's thread, or with here runs it on this one. */
    void hand(Job job, bool start, bool here);
    /** Writes a job's file and puts it in place of the journal (on either thread). */
    void run(Job& job);
    /** A change, or a record that closes the file (kept, end), which a stopped file still takes. */
    enum class Kind { Change, Closing };
    int append(const QByteArray& record, Kind kind = Kind::Change);
    /** After a change could not be written: the file takes no more changes and says so (m_mutex held). */
    void stop(int error);
    /**
     * Before the journal stops or starts again: a snapshot on its way is let go, or with
     * KeepWhole waited for unless the open file holds every change already.
     */
    void settle(Settle how);
    void closeFile();
    void workLoop();

    // Used on the caller's thread only.
    QString m_path;
    QByteArray m_nativePath;
    std::uint64_t m_pid = 0;
    QString m_logDate;
    QString m_logPath;
    qsizetype m_bytesSince = 0;
    qsizetype m_editsSince = 0;
    qsizetype m_snapshotBytes = 0;
    unsigned m_newFileMode = 0600;
    QByteArray m_runRecords;
    const Clock* m_clock = nullptr;
    qint64 m_lastChangeMs = 0;
    qint64 m_stampedMinute = -1; // the minute of the last time record, in every file of this run

    // Shared with the journal's thread, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // work for the journal's thread
    std::condition_variable m_done; // a snapshot took its place or was given up
    int m_fd = -1;
    qint64 m_fileEnd = 0;   // where the open file's last whole record ends
    bool m_stopped = false; // the open file lost a change: it takes only the records that close it
    bool m_failed = false;
    int m_lastError = 0;
    std::optional<Job> m_job; // handed, not yet taken
    bool m_busy = false;      // a snapshot is on its way (handed or being written)
    bool m_busyStart = false; // ...and it is a start's: no file takes the changes until it is in place
    bool m_cancel = false;
    QByteArray m_queue; // records appended since the snapshot on its way was taken
    int m_snapshotError = 0;
    bool m_syncPending = false;
    bool m_stopping = false;
    std::function<void(int)> m_onFailure;
    std::thread m_worker;
};

} // namespace parlevo
