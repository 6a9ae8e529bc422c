#include "durability/RecoveryJournal.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "durability/NativeNames.h"
#include "platform/Clock.h"
#include "platform/QuietLog.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace parlevo {

namespace {
const QLatin1StringView kJournalStem("parlevo-recovery");
const QLatin1StringView kJournalExtension(".journal");
} // namespace

QString recoveryJournalPath(const QString& appDir) {
    return appDir + kJournalStem + kJournalExtension;
}

QString recoveryJournalAsidePath(const QString& appDir, const QString& logDate, int n) {
    const QString number = n == 1 ? QString() : QLatin1Char('-') + QString::number(n);
    return appDir + kJournalStem + QLatin1Char('-') + logDate + number + kJournalExtension;
}

TextSnapshot TextSnapshot::of(QStringView text) {
    return {text.size(), [copy = text.toString()](const Take& take) { take(copy); }};
}

namespace {

// Room kept on the disk beyond the snapshot for the edits that follow it, so that a disk that
// fills up meanwhile still takes them: compaction comes at 1 MiB of edits, so this covers them.
constexpr off_t kReservedBytes = off_t(2) << 20;

// Room kept under a file-size limit (ulimit -f) for the records that close a file: the one that
// says it stopped taking changes, then the close's kept or end record. A change that would eat
// into it is refused whole, so the file never ends in a record torn by the limit.
constexpr qint64 kClosingRoom = 32;
static_assert(kClosingRoom >= 9 + 10, "a stopped record and a kept one");

/** A file of size bytes is within this process's file-size limit. */
bool withinFileSizeLimit(qint64 size) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    return static_cast<rlim_t>(size) <= limit.rlim_cur;
}

/**
 * Writes bytes at offset at of fd (opened to append) and ends the file after them: over a record
 * torn part-way, whose bytes stay if this fails. False when it did not all go.
 */
bool writeEndAt(int fd, off_t at, const QByteArray& bytes) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_APPEND) != 0)
        return false; // (with O_APPEND, Linux puts what pwrite writes at the end)
    const bool written = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), at) == bytes.size();
    const bool ended = written && ::ftruncate(fd, at + off_t(bytes.size())) == 0;
    return ::fcntl(fd, F_SETFL, flags) == 0 && ended;
}

// A start's text up to this length (128 KB to write) is written before start() returns, so the
// journal is on the disk when the window shows; a longer one goes to the journal's thread.
constexpr qsizetype kWrittenAtOnce = qsizetype(64) << 10;

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

/**
 * A new journal file beside the one it replaces, with a name the leftover clean-up knows, the
 * mode (and, for root, the owner) of the file it replaces, or mode for a first one.
 */
class FileBeside {
public:
    ~FileBeside() { discard(); }
    /** Closes and removes the file unless it took the journal's place. */
    void discard() {
        if (m_fd >= 0) {
            ::close(std::exchange(m_fd, -1));
            ::unlink(m_name.constData());
        }
    }
    int open(const QString& path, mode_t mode) {
        if (!nativePath(path, m_target))
            return FileError::BadFileName;
        struct stat st {};
        const bool replacing = ::stat(m_target.constData(), &st) == 0;
        m_replacing = replacing;
        if (replacing) {
            if (S_ISDIR(st.st_mode))
                return errorFromErrno(EISDIR, path);
            if (!S_ISREG(st.st_mode))
                return FileError::PermissionDenied;
            // The journal is the program's own: one left read-only (a run as root, a copy from
            // elsewhere) is replaced all the same, as the folder allows; the user's files are not.
        } else if (errno != ENOENT) {
            return errorFromErrno(errno, path);
        }
        const qsizetype slash = m_target.lastIndexOf('/');
        m_dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : m_target.left(slash);
        m_name = m_target.left(slash + 1) + kTempNameTemplate;
        m_fd = ::mkostemp(m_name.data(), O_APPEND | O_CLOEXEC);
        if (m_fd < 0)
            return errorFromErrno(errno, path);
        if (!replacing) {
            ::fchmod(m_fd, mode);
        } else {
            ::fchmod(m_fd, st.st_mode & 07777);
            if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
                (void)!::fchown(m_fd, st.st_uid, st.st_gid);
        }
        return 0;
    }
    int fd() const { return m_fd; }
    int rename() const { return ::rename(m_name.constData(), m_target.constData()) == 0 ? 0 : errno; }
    /** The descriptor, now the journal's: the file stays. */
    int release() {
        m_placed = true;
        return std::exchange(m_fd, -1);
    }
    bool placed() const { return m_placed; }
    /** A file was at the target when this one was made. */
    bool replacing() const { return m_replacing; }
    void syncDirectory() const {
        const int fd = ::open(m_dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd); // best effort: the data itself is on the disk already
            ::close(fd);
        }
    }

private:
    int m_fd = -1;
    bool m_placed = false;
    bool m_replacing = false;
    QByteArray m_target;
    QByteArray m_dir;
    QByteArray m_name;
};

/** A snapshot is encoded and written in blocks of about this size, never built whole. */
constexpr qsizetype kBlockBytes = qsizetype(1) << 20;

/**
 * Writes head and the snapshot record of text to fd (a new file, its own), a block at a time;
 * size is what it writes in all. The fault seam is asked half-way, so a test's failure strikes
 * part-way through.
 */
int writeSnapshot(int fd, QByteArray head, const TextSnapshot& text, const QString& path, qsizetype& size) {
    journal::SnapshotRecordWriter record(text.length);
    const qsizetype recordAt = head.size();
    size = recordAt + record.size();
    if (!withinFileSizeLimit(size + kClosingRoom))
        return errorFromErrno(EFBIG, path); // as the write would fail there, before any of it

    const qsizetype half = size / 2;
    QByteArray block = std::move(head);
    block += record.head(); // its check is known at the end, and written there again
    qsizetype written = 0;
    int error = 0;
    auto put = [&] {
        const char* p = block.constData();
        qsizetype n = block.size();
        if (written < half && written + n >= half) {
            const qsizetype first = half - written;
            error = writeAllTo(fd, p, first, path);
            if (error == 0)
                error = injectedFault(FileOp::Write, path);
            p += first;
            n -= first;
            written += first;
        }
        if (error == 0)
            error = writeAllTo(fd, p, n, path);
        written += n;
        block.resize(0);
    };
    if (text.pieces) {
        text.pieces([&](QStringView piece) {
            while (!piece.isEmpty() && error == 0) {
                const QStringView part = piece.left(kBlockBytes / 2);
                record.add(part, block);
                piece = piece.mid(part.size());
                if (block.size() >= kBlockBytes)
                    put();
            }
        });
    }
    if (error == 0)
        put();
    if (error == 0 && (!record.complete() || written != size))
        error = FileError::DeviceIO; // the text was not as long as it said
    if (error == 0) {
        // The head again, with the check; the file is written at its end until it is renamed.
        const QByteArray checked = record.head();
        const int flags = ::fcntl(fd, F_GETFL);
        errno = 0;
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_APPEND) != 0 ||
            ::pwrite(fd, checked.constData(), 8, off_t(recordAt)) != 8 || ::fcntl(fd, F_SETFL, flags) != 0)
            error = errno != 0 ? errorFromErrno(errno, path) : FileError::DeviceIO;
    }
    return error;
}

} // namespace

RecoveryJournal::RecoveryJournal() : m_worker([this] { workLoop(); }) {}

RecoveryJournal::~RecoveryJournal() {
    settle(Settle::KeepWhole);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    closeFile();
}

QByteArray RecoveryJournal::fileHead() const {
    QByteArray head(journal::kMagic, journal::kMagicSize);
    head += journal::beginRecord(m_pid, m_logDate, m_logPath);
    head += m_runRecords;
    if (m_lastChangeMs != 0)
        head += journal::timeRecord(m_lastChangeMs); // the snapshot holds the changes up to then
    return head;
}

int RecoveryJournal::start(const QString& path, std::uint64_t pid, const QString& logDate,
                           const QString& logPath, TextSnapshot text) {
    settle(Settle::LetGo);
    closeFile();
    m_path = path;
    if (!nativePath(path, m_nativePath))
        m_nativePath.clear();
    m_pid = pid;
    m_logDate = logDate;
    m_logPath = logPath;
    m_newFileMode = 0666 & ~currentUmask(); // here, once: reading the umask changes it for a moment
    {
        std::lock_guard lock(m_mutex);
        m_failed = false;
        m_lastError = 0;
    }
    const bool atOnce = text.length <= kWrittenAtOnce;
    Job job{m_path, fileHead(), std::move(text), m_newFileMode, true};
    hand(std::move(job), true, atOnce);
    if (!atOnce)
        return 0;
    std::lock_guard lock(m_mutex);
    return m_snapshotError;
}

bool RecoveryJournal::compact(TextSnapshot text) {
    if (m_path.isEmpty())
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (m_busy)
            return false;
    }
    hand(Job{m_path, fileHead(), std::move(text), m_newFileMode}, false, false);
    return true;
}

bool RecoveryJournal::detached() const {
    if (m_path.isEmpty() || m_nativePath.isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    if (m_busy || m_fd < 0)
        return false;
    struct stat open {};
    if (::fstat(m_fd, &open) != 0)
        return false;
    if (open.st_nlink == 0)
        return true; // removed
    struct stat there {};
    if (::stat(m_nativePath.constData(), &there) != 0)
        return errno == ENOENT || errno == ENOTDIR; // renamed away (another error tells nothing)
    return open.st_dev != there.st_dev || open.st_ino != there.st_ino; // another file put there
}

int RecoveryJournal::reattach(TextSnapshot text) {
    if (m_path.isEmpty())
        return 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_busy)
            return 0; // the snapshot on its way takes the place
    }
    // A kill now would take every change of the run: a small text is in place before this returns.
    const bool here = text.length <= kWrittenAtOnce;
    hand(Job{m_path, fileHead(), std::move(text), m_newFileMode, true}, false, here);
    if (!here)
        return 0;
    std::lock_guard lock(m_mutex);
    return m_snapshotError;
}

void RecoveryJournal::setFailureListener(std::function<void(int error)> listener) {
    std::lock_guard lock(m_mutex);
    m_onFailure = std::move(listener);
}

void RecoveryJournal::hand(Job job, bool start, bool here) {
    // The file to come begins with the snapshot; the counts of what follows it start now.
    m_snapshotBytes = job.head.size() + 9 + 2 * job.text.length;
    m_bytesSince = 0;
    m_editsSince = 0;
    {
        std::lock_guard lock(m_mutex);
        m_busy = true;
        m_busyStart = start;
        m_cancel = false;
        m_queue.clear();
        if (!here)
            m_job = std::move(job);
    }
    if (here)
        run(job);
    else
        m_wake.notify_one();
}

void RecoveryJournal::run(Job& job) {
    const auto letGo = [this] {
        std::lock_guard lock(m_mutex);
        return m_cancel;
    };
    bool start;
    {
        std::lock_guard lock(m_mutex);
        start = m_busyStart;
    }
    FileBeside file;
    int error = injectedFault(FileOp::OpenWrite, job.path);
    if (error == 0)
        error = file.open(job.path, job.newFileMode);
    if (error == 0 && !letGo()) {
        qsizetype size = 0;
        try {
            error = writeSnapshot(file.fd(), std::move(job.head), job.text, job.path, size);
        } catch (const std::bad_alloc&) {
            error = FileError::DeviceIO; // no memory for a block to write: as a failed write
        }
        job.text = {}; // the copy of the text goes as soon as it is written
        if (error == 0 && !letGo()) {
            // Where the file system cannot reserve, the journal runs without the reserve.
            ::fallocate(file.fd(), FALLOC_FL_KEEP_SIZE, 0, off_t(size) + kReservedBytes);
            // A start's file that replaces none goes in place before it reaches the disk, so a
            // change made meanwhile waits only for the writing: nothing is there that a power cut
            // could take (the log on the disk holds the text), and the sync follows at once on
            // this thread. One that replaces a journal (a text restored from it) is synced first.
            // A file in place of one removed from there (tell) is as urgent, and as safe.
            const bool syncAfter = (start || job.tell) && !file.replacing();
            if (!syncAfter && ::fdatasync(file.fd()) != 0 && errno != EINVAL) // EINVAL: no sync there
                error = errorFromErrno(errno, job.path);
        }
    }

    std::unique_lock lock(m_mutex);
    // The changes made since the text was taken, in their order, until none is left over; the
    // last check and the rename are one step, so no change can come between them.
    qint64 fileEnd = 0;
    {
        struct stat st {};
        if (error == 0 && ::fstat(file.fd(), &st) == 0)
            fileEnd = st.st_size;
    }
    while (error == 0 && !m_cancel && !m_queue.isEmpty()) {
        const QByteArray queued = std::exchange(m_queue, QByteArray());
        lock.unlock();
        error = withinFileSizeLimit(fileEnd + queued.size() + kClosingRoom)
                    ? writeAllTo(file.fd(), queued.constData(), queued.size(), job.path)
                    : errorFromErrno(EFBIG, job.path);
        fileEnd += queued.size();
        lock.lock();
    }
    if (error == 0 && !m_cancel) {
        error = injectedFault(FileOp::Rename, job.path);
        if (error == 0)
            error = errorFromErrno(file.rename(), job.path);
    }
    int old = -1;
    std::function<void(int)> tell;
    if (error == 0 && !m_cancel) {
        old = std::exchange(m_fd, file.release());
        m_fileEnd = fileEnd;
        m_stopped = false;
        m_failed = false;
        m_lastError = 0;
        m_syncPending = true; // the changes appended after the sync above (or the whole file, synced after)
    } else {
        // The new file goes before the snapshot is done with; the changes meanwhile are queued
        // still (and go to the open file, if any), then dropped with the queue.
        lock.unlock();
        file.discard();
        lock.lock();
        if (error != 0 && m_fd >= 0 && !job.tell)
            qCWarning(quietLog).nospace()
                << "journal: a compaction was not written (error " << error << "); the open journal goes on";
        if ((m_fd < 0 || job.tell) && !m_cancel) {
            // No file takes the changes: the start's failed, or the one after a failed append, or
            // the open file is no longer where a start would find it.
            old = std::exchange(m_fd, -1);
            m_failed = true;
            m_lastError = error;
            if (job.tell)
                tell = m_onFailure;
        }
    }
    if (tell) {
        // Told before the snapshot is over, so a wait for it comes back with the listener's work done.
        lock.unlock();
        tell(error);
        lock.lock();
    }
    m_snapshotError = error;
    m_queue.clear();
    m_busy = false;
    m_busyStart = false;
    lock.unlock();
    m_done.notify_all();
    if (old >= 0)
        ::close(old);
    if (file.placed()) {
        m_wake.notify_one();
        file.syncDirectory();
    }
}

int RecoveryJournal::waitForSnapshot() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy; });
    return m_snapshotError;
}

void RecoveryJournal::settle(Settle how) {
    std::unique_lock lock(m_mutex);
    if (!m_busy)
        return;
    if (how == Settle::LetGo || (m_fd >= 0 && !m_stopped)) {
        m_cancel = true;
        if (m_job) { // not taken yet
            m_job.reset();
            m_busy = false;
            m_busyStart = false;
            m_queue.clear();
            m_done.notify_all();
            return;
        }
    }
    m_done.wait(lock, [this] { return !m_busy; });
    m_cancel = false;
}

int RecoveryJournal::recordEdit(qsizetype position, qsizetype removed, QStringView added) {
    ++m_editsSince;
    if (m_clock) {
        // The minute's first change carries the time, in the same write as the change. A new
        // file's head carries the time of the last change, so its minute is stamped there too.
        m_lastChangeMs = m_clock->now().toMSecsSinceEpoch();
        if (m_lastChangeMs / 60000 != m_stampedMinute) {
            m_stampedMinute = m_lastChangeMs / 60000;
            return append(journal::timeRecord(m_lastChangeMs) +
                          journal::editRecord(position, removed, added));
        }
    }
    return append(journal::editRecord(position, removed, added));
}

int RecoveryJournal::recordPathChange(const QString& logPath) {
    m_logPath = logPath; // a later snapshot begins with it
    return append(journal::pathChangeRecord(logPath));
}

int RecoveryJournal::append(const QByteArray& record, Kind kind) {
    if (m_path.isEmpty())
        return 0;
    std::unique_lock lock(m_mutex);
    if (m_busy) {
        m_queue += record; // the file on its way gets it after its snapshot
        if (m_busyStart) {
            // No file takes it before the start's is in place: it is on the disk when that is.
            m_done.wait(lock, [this] { return !m_busy; });
            if (m_fd < 0)
                return m_lastError;
            m_bytesSince += record.size();
            return 0;
        }
    }
    if (m_fd < 0)
        return m_failed ? m_lastError : 0;
    // A file that stopped taking changes takes only what closes it: a change after a lost one
    // would rebuild a text that never was.
    if (m_stopped && kind == Kind::Change)
        return m_lastError;
    int error = kind == Kind::Change && !withinFileSizeLimit(m_fileEnd + record.size() + kClosingRoom)
                    ? errorFromErrno(EFBIG, m_path)
                    : injectedFault(FileOp::Write, m_path);
    if (error == 0)
        error = writeAllTo(m_fd, record.constData(), record.size(), m_path);
    if (error != 0) {
        if (kind == Kind::Change)
            stop(error);
        else
            (void)!::ftruncate(m_fd, off_t(m_fileEnd)); // a closing record torn: the file as it was
        return error;
    }
    m_fileEnd += record.size();
    m_bytesSince += record.size();
    m_syncPending = true;
    lock.unlock();
    m_wake.notify_one();
    return 0;
}

void RecoveryJournal::stop(int error) {
    m_lastError = error;
    m_failed = true;
    m_stopped = true;
    // In place of what the failed write left of its record (if anything), the file says that
    // it stopped here: the next start tells the text lacks the changes after it, and the
    // records that close the run still follow it. Where even that cannot be written, a torn
    // record stays, which a start reads as the damage it is.
    const QByteArray stopped = journal::stoppedRecord();
    if (injectedFault(FileOp::Write, m_path) == 0 && writeEndAt(m_fd, off_t(m_fileEnd), stopped))
        m_fileEnd += stopped.size();
    m_syncPending = true;
    m_wake.notify_one();
}

void RecoveryJournal::finish() {
    if (m_path.isEmpty())
        return;
    settle(Settle::LetGo);
    // The day's text is on disk now: the journal is not needed, even one that failed.
    if (removeFile(m_path) == 0) {
        std::lock_guard lock(m_mutex);
        closeLettingGo(std::exchange(m_fd, -1)); // its name is gone: only its pages are left to give back
    } else {
        append(journal::endRecord(), Kind::Closing);
        closeFile();
    }
    m_path.clear();
}

void RecoveryJournal::keep() {
    settle(Settle::KeepWhole);
    closeFile();
    m_path.clear();
}

void RecoveryJournal::keep(journal::KeptReason why) {
    if (running())
        append(journal::keptRecord(why), Kind::Closing);
    keep();
}

bool RecoveryJournal::active() const {
    std::lock_guard lock(m_mutex);
    return m_fd >= 0 && !m_stopped;
}

bool RecoveryJournal::failed() const {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

int RecoveryJournal::lastError() const {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void RecoveryJournal::closeFile() {
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = std::exchange(m_fd, -1);
    }
    if (fd >= 0)
        ::close(fd);
}

void RecoveryJournal::workLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_job || m_syncPending; });
        if (m_job) {
            Job job = std::move(*m_job);
            m_job.reset();
            lock.unlock();
            run(job);
            lock.lock();
            continue;
        }
        if (m_stopping)
            return;
        m_syncPending = false;
        // A descriptor of its own, so closing the journal meanwhile cannot pull it away.
        const int fd = m_fd >= 0 ? ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0) : -1;
        lock.unlock();
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
        lock.lock();
    }
}

} // namespace parlevo
