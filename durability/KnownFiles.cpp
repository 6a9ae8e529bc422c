/*
 * Stamps a file with its stat() identity, size and times, and keeps stamps by path string, which
 * recorded() returns without looking at the disk.
 */
#include "durability/KnownFiles.h"

#include "durability/NativeNames.h"

#include <sys/stat.h>

namespace parlevo {

namespace {

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

std::optional<FileStamp> stampOf(const QString& path) {
    QByteArray bytes;
    struct stat st;
    // stat() follows links, so a symbolic link yields its target's stamp.
    if (!nativePath(path, bytes) || ::stat(bytes.constData(), &st) != 0)
        return std::nullopt;
    FileStamp s;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = nanoseconds(st.st_mtim);
    // Moves on even when a program sets the modification time back.
    s.changedNs = nanoseconds(st.st_ctim);
    return s;
}

void KnownFiles::remember(const QString& path, const FileStamp& stamp) {
    records.insert(path, stamp);
}

void KnownFiles::rememberNow(const QString& path) {
    // When no stamp can be taken, an earlier record for path stays in place.
    if (const std::optional<FileStamp> s = stampOf(path))
        remember(path, *s);
}

std::optional<FileStamp> KnownFiles::recorded(const QString& path) const {
    const auto it = records.constFind(path);
    if (it == records.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace parlevo
