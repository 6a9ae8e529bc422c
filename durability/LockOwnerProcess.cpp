#include "durability/LockOwnerProcess.h"

#include <QFile>
#include <QList>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace parlevo {

namespace {

// The kernel's name of a task holds 16 bytes with its terminating zero.
constexpr qsizetype kCommBytes = 15;
// The task flag set as soon as a process begins to exit (include/linux/sched.h).
constexpr qulonglong kExitingFlag = 0x4;

/** The start of a small /proc file; empty when it cannot be read. */
QByteArray readProcFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(1024, '\0');
    ssize_t n;
    do
        n = ::read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    while (n < 0 && errno == EINTR);
    ::close(fd);
    bytes.truncate(n > 0 ? n : 0);
    return bytes;
}

/** The file name of the program a process runs; empty when it cannot be read. */
QString programOf(const QByteArray& dir) {
    char buffer[4096];
    const QByteArray link = dir + "exe";
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
        return QString();
    QByteArray target(buffer, n);
    // A program replaced on disk while it runs (an upgrade) is still that program.
    const QByteArray deleted = " (deleted)";
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFile::decodeName(target.mid(target.lastIndexOf('/') + 1));
}

/** The state letter and the flags of /proc/PID/stat: "pid (comm) state ppid pgrp session tty tpgid flags
 * ...". */
void readStat(const QByteArray& stat, ProcessFacts& facts) {
    // The name in brackets may hold spaces and brackets of its own: the fields start after the last one.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 7 || fields[0].size() != 1)
        return;
    facts.state = fields[0][0];
    bool ok = false;
    const qulonglong flags = fields[6].toULongLong(&ok);
    facts.ending = ok && (flags & kExitingFlag) != 0;
}

} // namespace

QByteArray kernelProgramName(const QString& fileName) {
    return QFile::encodeName(fileName).left(kCommBytes);
}

ProcessFacts readProcessFacts(qint64 pid) {
    ProcessFacts facts;
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return facts;
    // EPERM: it runs, as another user.
    facts.exists = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    if (!facts.exists)
        return facts;
    const QByteArray dir = "/proc/" + QByteArray::number(pid) + '/';
    readStat(readProcFile(dir + "stat"), facts);
    facts.comm = readProcFile(dir + "comm");
    if (facts.comm.endsWith('\n'))
        facts.comm.chop(1);
    facts.program = programOf(dir);
    return facts;
}

} // namespace parlevo
