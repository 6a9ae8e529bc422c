#pragma once
#include <QByteArray>
#include <QFile>
#include <sys/resource.h>

namespace parlevo::test {

/** The address space this process holds now, in bytes (VmSize), or -1. */
inline qint64 addressSpaceInUse() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

/** Lets this process have only `more` bytes of address space beyond what it holds (ulimit -v). */
inline bool limitAddressSpaceTo(qint64 more) {
    const qint64 inUse = addressSpaceInUse();
    if (inUse < 0)
        return false;
    const rlimit limit{rlim_t(inUse + more), rlim_t(inUse + more)};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

/** The sanitizers reserve terabytes of address space up front: a limit on it stops them. */
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitWorks = false;
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif

} // namespace parlevo::test
