#include "storage/RecoveryJournal.h"

#include "storage/FileAccess.h"
#include "storage/FileErrors.h"
#include "storage/JournalFormat.h"
#include "toolkit/core/Clock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace parlevo {

QString recoveryJournalPath(const QString& appDir) {
    return appDir + QStringLiteral("parlevo-recovery.journal");
}

namespace {

// Room kept on the disk beyond the snapshot for the edits that follow it, so that a disk that
// fills up meanwhile still takes them: compaction comes at 1 MiB of edits, so this covers them.
constexpr off_t kReservedBytes = off_t(2) << 20;

} // namespace

RecoveryJournal::RecoveryJournal() : m_syncer([this] { syncLoop(); }) {}

RecoveryJournal::~RecoveryJournal() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_syncer.join();
    closeFile();
}

int RecoveryJournal::start(const QString& path, std::uint64_t pid, const QString& logDate,
                           const QString& logPath, QStringView text) {
    closeFile();
    m_path = path;
    m_pid = pid;
    m_logDate = logDate;
    m_logPath = logPath;
    return writeFresh(text);
}

int RecoveryJournal::writeFresh(QStringView text) {
    QByteArray bytes(journal::kMagic, journal::kMagicSize);
    bytes += journal::beginRecord(m_pid, m_logDate, m_logPath);
    bytes += m_runRecords;
    if (m_lastChangeMs != 0)
        bytes += journal::timeRecord(m_lastChangeMs); // the snapshot holds the changes up to then
    bytes += journal::snapshotRecord(text);
    // Temporary file and rename: a crash now leaves the old journal or the new one, whole.
    int error = writeFileAtomically(m_path, bytes);
    if (error != 0 && m_fd >= 0) {
        // The new file did not fit (a full disk): the journal open now is whole and keeps
        // taking the edits in the room reserved for them; compaction is tried again after as
        // many changes again, not at every pause.
        m_lastError = error;
        m_bytesSince = 0;
        m_editsSince = 0;
        return error;
    }
    closeFile();
    if (error == 0) {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            error = errorFromErrno(errno, m_path);
        } else {
            // Where the file system cannot reserve, the journal runs without the reserve.
            ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size()) + kReservedBytes);
            std::lock_guard lock(m_mutex);
            m_fd = m_syncFd = fd;
        }
    }
    m_failed = error != 0;
    m_lastError = error;
    m_stampedMinute = m_lastChangeMs != 0 ? m_lastChangeMs / 60000 : -1;
    m_bytesSince = 0;
    m_editsSince = 0;
    m_snapshotBytes = bytes.size();
    return error;
}

int RecoveryJournal::recordEdit(qsizetype position, qsizetype removed, QStringView added) {
    ++m_editsSince;
    if (m_clock) {
        m_lastChangeMs = m_clock->now().toMSecsSinceEpoch();
        if (m_lastChangeMs / 60000 != m_stampedMinute && m_fd >= 0) {
            // The minute's first change carries the time, in the same write as the change.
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

int RecoveryJournal::compact(QStringView text) {
    if (m_path.isEmpty())
        return 0;
    return writeFresh(text);
}

int RecoveryJournal::append(const QByteArray& record) {
    if (m_fd < 0)
        return m_failed ? m_lastError : 0;
    // One write call: O_APPEND puts the whole record at the end; a short write is a failure.
    ssize_t n = -1;
    if (const int fault = injectedFault(FileOp::Write, m_path)) {
        m_lastError = fault;
        m_failed = true;
        closeFile();
        return fault;
    }
    do
        n = ::write(m_fd, record.constData(), static_cast<size_t>(record.size()));
    while (n < 0 && errno == EINTR);
    if (n != record.size()) {
        const int err = n < 0 ? errno : ENOSPC;
        m_lastError = errorFromErrno(err, m_path);
        m_failed = true;
        closeFile();
        return m_lastError;
    }
    m_bytesSince += record.size();
    requestSync();
    return 0;
}

void RecoveryJournal::finish() {
    if (m_path.isEmpty())
        return;
    // The day's text is on disk now: the journal is not needed, even one that failed.
    if (removeFile(m_path) != 0 && m_fd >= 0)
        append(journal::endRecord());
    closeFile();
    m_path.clear();
}

void RecoveryJournal::keep() {
    closeFile();
    m_path.clear();
}

void RecoveryJournal::keep(journal::KeptReason why) {
    if (m_fd >= 0)
        append(journal::keptRecord(why));
    keep();
}

void RecoveryJournal::closeFile() {
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = m_fd;
        m_fd = m_syncFd = -1;
    }
    if (fd >= 0)
        ::close(fd);
}

void RecoveryJournal::requestSync() {
    {
        std::lock_guard lock(m_mutex);
        m_syncPending = true;
    }
    m_wake.notify_one();
}

void RecoveryJournal::syncLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_syncPending; });
        if (m_stopping)
            return;
        m_syncPending = false;
        // A descriptor of its own, so closing the journal meanwhile cannot pull it away.
        const int fd = m_syncFd >= 0 ? ::fcntl(m_syncFd, F_DUPFD_CLOEXEC, 0) : -1;
        lock.unlock();
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
        lock.lock();
    }
}

} // namespace parlevo
