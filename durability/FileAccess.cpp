#include "durability/FileAccess.h"

#include "durability/FileErrors.h"
#include "durability/LeftoverFiles.h"
#include "durability/NativeNames.h"
#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace parlevo {

namespace {

/** The bytes of path; false for a path no system call can name (an embedded NUL). */
bool native(const QString& path, QByteArray& out) {
    return nativePath(path, out);
}

/** The bytes of path, or empty when there are none (no call succeeds on an empty path). */
QByteArray native(const QString& path) {
    QByteArray out;
    return native(path, out) ? out : QByteArray();
}

/** Closes a descriptor when it goes out of scope. */
class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return m_fd; }
    /** The descriptor, no longer closed here. */
    int release() { return std::exchange(m_fd, -1); }
    /** Closes now and reports close's own failure (errno value, 0 when fine). */
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

/** A file at least this large is given back to the system off the thread that lets it go. */
constexpr off_t kReleasedAsideBytes = off_t(8) << 20;

/**
 * Opens a regular file for reading. Only regular files are read: a directory is refused
 * as EISDIR, and a pipe or device (which could block or never end) is refused too.
 */
int openRegularForReading(const QString& path, int& fdOut, struct stat& st) {
    fdOut = -1;
    if (int fault = injectedFault(FileOp::OpenRead, path))
        return fault;
    QByteArray bytes;
    if (!native(path, bytes))
        return FileError::BadFileName;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it does nothing to regular files.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errorFromErrno(errno, path);
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return errorFromErrno(err, path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? errorFromErrno(EISDIR, path) : FileError::PermissionDenied;
    }
    fdOut = fd;
    return 0;
}

/**
 * Writes all of [data, data + size); 0 or the errno value of the failure. A short write is
 * no failure yet: the rest is written again, and only a call that fails says why (ENOSPC for
 * a full disk, EFBIG past the file-size limit).
 */
int writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qsizetype>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO; // nothing taken and no reason given: never loop on it
        data += n;
        size -= n;
    }
    return 0;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QString directoryOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void syncDirectory(int dirFd) {
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the data itself is already on disk
        ::close(fd);
    }
}

/**
 * Creates a new file named like ".parlevo-Ab12Cd" in the directory open as dirFd, for writing.
 * The name is relative to the directory, so its path is never longer than the file's own that
 * replaces it: a directory near PATH_MAX still gets its files written. The descriptor, or -1
 * with errno set.
 */
int createTemporary(int dirFd, char (&name)[sizeof kTempNameTemplate]) {
    static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::memcpy(name, kTempNameTemplate, sizeof name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTempNameRandomLength];
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
            return -1;
        for (size_t i = 0; i < sizeof random; ++i)
            name[kTempNamePrefixLength + i] = kLetters[random[i] % (sizeof kLetters - 1)];
        const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

/**
 * Where writing path really goes: path itself, or for a symbolic link the file it points at,
 * followed through further links, also when that file does not exist yet (a dangling link
 * gets its target created instead of being replaced by a regular file). 0 or the error.
 */
int writeTarget(const QString& path, QString& target) {
    target = path;
    QByteArray bytes;
    if (!native(path, bytes))
        return FileError::BadFileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(bytes.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = fromNativeName(bytes);
            return 0;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(bytes.constData(), link.data(), static_cast<size_t>(link.size()));
        if (n < 0 || n >= link.size())
            return errorFromErrno(n < 0 ? errno : ENAMETOOLONG, path);
        link.truncate(n);
        if (!link.startsWith('/')) {
            const qsizetype slash = bytes.lastIndexOf('/');
            link.prepend(slash < 0 ? QByteArray() : bytes.left(slash + 1));
        }
        bytes = link;
    }
    return errorFromErrno(ELOOP, path);
}

} // namespace

int writeAllTo(int fd, const char* data, qsizetype size, const QString& path) {
    return errorFromErrno(writeAll(fd, data, size), path);
}

int probeRead(const QString& path) {
    int fd;
    struct stat st;
    const int error = openRegularForReading(path, fd, st);
    if (fd >= 0)
        ::close(fd);
    return error;
}

namespace {
/**
 * Calls readSome(to, count) (read or pread) for the rest of [data + used, data + size) until it
 * is full or the file ends, moving used on; 0 or the file error.
 */
template <class ReadSome>
int readFully(const ReadSome& readSome, char* data, qsizetype size, qsizetype& used, const QString& path) {
    while (used < size) {
        const ssize_t n = readSome(data + used, static_cast<size_t>(size - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errorFromErrno(errno, path);
        }
        if (n == 0)
            break;
        used += n;
    }
    return 0;
}

/** Reads into buf from used on until buf is full or the file ends; 0 or the file error. */
int readUpTo(int fd, QByteArray& buf, qsizetype& used, const QString& path) {
    return readFully([fd](char* to, size_t count) { return ::read(fd, to, count); }, buf.data(), buf.size(),
                     used, path);
}
} // namespace

FileBytes readWholeFile(const QString& path) {
    FileBytes result;
    int rawFd;
    struct stat st;
    result.error = openRegularForReading(path, rawFd, st);
    if (result.error)
        return result;
    FdGuard fd(rawFd);
    if (st.st_size > kMaxReadBytes) {
        result.error = FileError::DeviceIO;
        return result;
    }

    // Read to the end rather than trusting the length alone, so a file that grew since is read
    // whole; one that grows past the limit is given up like an oversized one.
    QByteArray& buf = result.bytes;
    qsizetype used = 0;
    try {
        // Reserved first: resize alone would round the buffer up, to twice the file at worst.
        const qsizetype first = std::max<qsizetype>(static_cast<qsizetype>(st.st_size) + 1, 4096);
        buf.reserve(first);
        buf.resize(first);
        for (;;) {
            if (used == buf.size()) {
                if (used > kMaxReadBytes) {
                    result.error = FileError::DeviceIO;
                    result.bytes = QByteArray();
                    return result;
                }
                buf.resize(std::min<qsizetype>(buf.size() * 2, kMaxReadBytes + 1));
            }
            const qsizetype before = used;
            if (const int error = readUpTo(fd.get(), buf, used, path)) {
                result.error = error;
                result.bytes = QByteArray();
                return result;
            }
            if (used == before || used < buf.size())
                break; // the end of the file
        }
        buf.resize(used);
    } catch (const std::bad_alloc&) {
        result.error = FileError::DeviceIO;
        result.bytes = QByteArray();
    }
    return result;
}

namespace {

/** count bytes at offset into data (fewer at the end of the file), as used says: 0 or the error. */
int readAt(int fd, char* data, qsizetype count, qint64 offset, qsizetype& used, const QString& path) {
    used = 0;
    return readFully(
        [&](char* to, size_t n) { return ::pread(fd, to, n, static_cast<off_t>(offset + used)); }, data,
        count, used, path);
}

/** How far a stretch reads on past its own bytes at a time, looking for the line feed that ends it. */
constexpr qsizetype kReadOnBytes = qsizetype(64) << 10;

} // namespace

int readTextInStretches(const QString& path, qsizetype stretchBytes, std::size_t threads,
                        const std::function<void(std::size_t count)>& begin,
                        const std::function<void(std::size_t index, QByteArrayView bytes)>& take) {
    int rawFd;
    struct stat st;
    if (const int error = openRegularForReading(path, rawFd, st))
        return error;
    FdGuard fd(rawFd);
    if (st.st_size > kMaxReadBytes)
        return FileError::DeviceIO;
    stretchBytes = std::max<qsizetype>(stretchBytes, 1);
    const qint64 size = st.st_size;
    const std::size_t count =
        size == 0 ? 1 : static_cast<std::size_t>((size + stretchBytes - 1) / stretchBytes);
    begin(count);

    // Stretch i: its own bytes, from the first line feed in them (the first stretch: from the
    // start) on to the first line feed past them (the last: on to the end, however far the file
    // has grown). Every stretch finds its cuts in bytes it reads itself, so the cut between two
    // is found the same way by both.
    auto readStretch = [&](std::size_t i, QByteArray& buf) -> int {
        const qint64 from = qint64(i) * stretchBytes;
        const bool last = i + 1 == count;
        const qsizetype own = last ? static_cast<qsizetype>(size - from) : stretchBytes;
        buf.resize(own);
        qsizetype used = 0;
        if (const int error = readAt(fd.get(), buf.data(), own, from, used, path))
            return error;
        buf.resize(used);
        qsizetype start = 0;
        if (i > 0) {
            const qsizetype lf = buf.indexOf('\n');
            if (lf < 0) {
                take(i, QByteArrayView()); // the stretch before reads on past it
                return 0;
            }
            start = lf + 1;
        }
        qsizetype end = used;
        if (used == own) {                 // not at the end of the file yet
            for (qsizetype look = own;;) { // where the line feed that ends it is looked for from
                if (!last) {
                    const qsizetype lf = buf.indexOf('\n', look);
                    if (lf >= 0) {
                        end = lf + 1;
                        break;
                    }
                }
                const qsizetype have = buf.size();
                if (from + have > kMaxReadBytes)
                    return FileError::DeviceIO; // grew past the limit while it was read
                buf.resize(have + kReadOnBytes);
                qsizetype got = 0;
                if (const int error =
                        readAt(fd.get(), buf.data() + have, kReadOnBytes, from + have, got, path))
                    return error;
                buf.resize(have + got);
                if (got == 0) {
                    end = have;
                    break;
                }
                look = have;
            }
        }
        take(i, QByteArrayView(buf).sliced(start, end - start));
        return 0;
    };

    std::atomic<std::size_t> next{0};
    std::atomic<int> failure{0};
    std::atomic<bool> stop{false};
    const std::size_t workers = std::clamp<std::size_t>(threads, 1, count);
    try {
        inParallel(
            workers,
            [&](std::size_t) {
                // One buffer for every stretch this thread reads: fresh pages cost as much as reading.
                QByteArray buf;
                buf.reserve(stretchBytes + kReadOnBytes);
                for (std::size_t i; !stop && (i = next++) < count;) {
                    int error = 0;
                    try {
                        error = readStretch(i, buf);
                    } catch (...) {
                        stop = true; // the others begin nothing more; inParallel throws it again
                        throw;
                    }
                    if (error) {
                        int none = 0;
                        failure.compare_exchange_strong(none, error);
                        stop = true;
                    }
                }
            },
            workers);
    } catch (const std::bad_alloc&) {
        return FileError::DeviceIO;
    }
    return failure;
}

void closeLettingGo(int fd) {
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size >= kReleasedAsideBytes) {
        try {
            std::thread([fd] { ::close(fd); }).detach();
            return;
        } catch (const std::system_error&) {
        }
    }
    ::close(fd);
}

FileBytes readFileStart(const QString& path, qsizetype count) {
    FileBytes result;
    int rawFd;
    struct stat st;
    result.error = openRegularForReading(path, rawFd, st);
    if (result.error)
        return result;
    FdGuard fd(rawFd);
    QByteArray& buf = result.bytes;
    buf.resize(std::max<qsizetype>(0, count));
    qsizetype used = 0;
    if (const int error = readUpTo(fd.get(), buf, used, path)) {
        result.error = error;
        result.bytes = QByteArray();
        return result;
    }
    buf.resize(used);
    return result;
}

EntryStat statEntry(const QString& path) {
    EntryStat entry;
    QByteArray bytes;
    struct stat st;
    if (!native(path, bytes) || ::stat(bytes.constData(), &st) != 0)
        return entry;
    entry.type = S_ISREG(st.st_mode)   ? EntryStat::Regular
                 : S_ISDIR(st.st_mode) ? EntryStat::Directory
                                       : EntryStat::Other;
    entry.size = S_ISREG(st.st_mode) ? static_cast<qint64>(st.st_size) : 0;
    entry.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return entry;
}

int writeFileAtomically(const QString& path, const std::function<int(const ByteSink&)>& produce) {
    if (int fault = injectedFault(FileOp::OpenWrite, path))
        return fault;

    // Replacing a symbolic link's target, not the link, is what opening it for writing would do.
    QString target;
    if (int error = writeTarget(path, target))
        return error;

    bool replacing = false;
    struct stat st;
    if (::stat(native(target).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return errorFromErrno(EISDIR, path);
        if (!S_ISREG(st.st_mode))
            return FileError::PermissionDenied;
        // The rename below would get past a read-only file; it must stay refused.
        if (::access(native(target).constData(), W_OK) != 0)
            return errorFromErrno(errno, path);
        replacing = true;
    } else if (errno != ENOENT) {
        return errorFromErrno(errno, path);
    }

    // The temporary file and the rename are named relative to the directory (createTemporary).
    const QByteArray targetBytes = native(target);
    const QByteArray baseName = targetBytes.mid(targetBytes.lastIndexOf('/') + 1);
    // O_PATH: creating and renaming in a directory need no right to list it.
    const int rawDirFd = ::open(native(directoryOf(target)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rawDirFd < 0)
        return errorFromErrno(errno, target); // the directory that is missing may be the link's
    FdGuard dirFd(rawDirFd);
    char tempName[sizeof kTempNameTemplate];
    const int rawFd = createTemporary(dirFd.get(), tempName);
    if (rawFd < 0)
        return errorFromErrno(errno, target);
    FdGuard fd(rawFd);
    auto fail = [&](int error) {
        if (fd.get() >= 0)
            fd.close();
        ::unlinkat(dirFd.get(), tempName, 0);
        return error;
    };

    if (replacing) {
        ::fchmod(fd.get(), st.st_mode & 07777);
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)!::fchown(fd.get(), st.st_uid, st.st_gid); // keeps the owner when root replaces a file
    } else {
        ::fchmod(fd.get(), 0666 & ~currentUmask());
    }

    // The fault seam is asked after the first block, so a test's failure really strikes
    // part-way through.
    bool asked = false;
    const ByteSink sink = [&](const char* data, qsizetype size) {
        if (int err = writeAll(fd.get(), data, size))
            return errorFromErrno(err, path);
        if (!asked) {
            asked = true;
            return injectedFault(FileOp::Write, path);
        }
        return 0;
    };
    if (int error = produce(sink))
        return fail(error);
    if (!asked)
        if (int fault = injectedFault(FileOp::Write, path))
            return fail(fault);
    if (::fdatasync(fd.get()) != 0 && errno != EINVAL) // EINVAL: a file system without sync
        return fail(errorFromErrno(errno, path));
    if (int err = fd.close())
        return fail(errorFromErrno(err, path));

    if (int fault = injectedFault(FileOp::Rename, path))
        return fail(fault);
    // The file replaced is held open across the rename, so that its pages and blocks are given
    // back when it is closed, on a thread of its own, not in the rename (some 30 ms at 100 MB).
    FdGuard replaced(replacing && st.st_size >= kReleasedAsideBytes
                         ? ::open(targetBytes.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
                         : -1);
    if (::renameat(dirFd.get(), tempName, dirFd.get(), baseName.constData()) != 0)
        return fail(errorFromErrno(errno, path));
    closeLettingGo(replaced.release());
    syncDirectory(dirFd.get());
    return 0;
}

int writeFileAtomically(const QString& path, const QByteArray& bytes) {
    return writeFileAtomically(path, [&bytes](const ByteSink& sink) {
        const qsizetype half = bytes.size() / 2;
        if (int error = sink(bytes.constData(), half))
            return error;
        return sink(bytes.constData() + half, bytes.size() - half);
    });
}

bool pathExists(const QString& path) {
    QByteArray bytes;
    return native(path, bytes) && pathExistsNative(bytes);
}

bool pathExistsNative(const QByteArray& path) {
    struct stat st;
    return !path.contains('\0') && ::lstat(path.constData(), &st) == 0;
}

int makeDirectory(const QString& path) {
    if (int fault = injectedFault(FileOp::MakeDir, path))
        return fault;
    QByteArray bytes;
    if (!native(path, bytes))
        return FileError::BadFileName;
    if (::mkdir(bytes.constData(), 0777) == 0)
        return 0;
    const int err = errno;
    struct stat st;
    if (err == EEXIST && ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    // A directory's own path: ENOENT means a level above it is missing.
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return errorFromErrno(err, p);
}

namespace {

int removeBytes(const QByteArray& path, const QString& shown) {
    if (::unlink(path.constData()) == 0)
        return 0;
    return errorFromErrno(errno, shown);
}

int renameBytes(const QByteArray& fromBytes, const QByteArray& toBytes, const QString& from,
                const QString& to) {
    const char* f = fromBytes.constData();
    const char* t = toBytes.constData();
    // A name already taken is a failure, never a silent replacement of the other file.
    int rc = ::renameat2(AT_FDCWD, f, AT_FDCWD, t, RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
        // The file system cannot refuse to replace by itself: check first.
        struct stat st;
        if (::lstat(t, &st) == 0)
            return errorFromErrno(EEXIST, to);
        rc = ::rename(f, t);
    }
    if (rc == 0)
        return 0;
    const int err = errno;
    if (err == ENOENT) {
        struct stat st;
        return errorFromErrno(err, ::lstat(f, &st) == 0 ? to : from);
    }
    return errorFromErrno(err, from);
}

} // namespace

int removeFile(const QString& path) {
    if (int fault = injectedFault(FileOp::Remove, path))
        return fault;
    QByteArray bytes;
    return native(path, bytes) ? removeBytes(bytes, path) : FileError::BadFileName;
}

int removeNativeFile(const QByteArray& path) {
    const QString shown = fromNativeName(path);
    if (int fault = injectedFault(FileOp::Remove, shown))
        return fault;
    return path.contains('\0') ? FileError::BadFileName : removeBytes(path, shown);
}

int renameFile(const QString& from, const QString& to) {
    if (int fault = injectedFault(FileOp::Rename, from))
        return fault;
    QByteArray f, t;
    if (!native(from, f) || !native(to, t))
        return FileError::BadFileName;
    return renameBytes(f, t, from, to);
}

int renameNativeFile(const QByteArray& from, const QByteArray& to) {
    const QString shownFrom = fromNativeName(from);
    if (int fault = injectedFault(FileOp::Rename, shownFrom))
        return fault;
    if (from.contains('\0') || to.contains('\0'))
        return FileError::BadFileName;
    return renameBytes(from, to, shownFrom, fromNativeName(to));
}

namespace {

/**
 * Calls take(entry) for each entry of the directory dirBytes names ("." and ".." excepted):
 * 0, or the errno of opening it.
 */
template <class Take> int forEachEntry(const QByteArray& dirBytes, Take take) {
    DIR* d = ::opendir(dirBytes.constData());
    if (!d)
        return errno;
    while (const struct dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            take(*e);
    ::closedir(d);
    return 0;
}

/** Calls take(name) for each regular file of directory (links followed); 0 or the error. */
template <class Take> int forEachRegularFile(const QString& directory, Take take) {
    if (int fault = injectedFault(FileOp::List, directory))
        return fault;
    QByteArray dirBytes;
    if (!native(directory, dirBytes))
        return FileError::BadFileName;
    const QByteArray prefix = dirBytes.endsWith('/') ? dirBytes : dirBytes + '/';
    const int err = forEachEntry(dirBytes, [&](const struct dirent& e) {
        bool regular = e.d_type == DT_REG;
        if (e.d_type == DT_LNK || e.d_type == DT_UNKNOWN) {
            struct stat st;
            regular = ::stat((prefix + e.d_name).constData(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            take(QByteArray(e.d_name));
    });
    if (err == 0)
        return 0;
    return err == ENOENT ? FileError::PathNotFound : errorFromErrno(err, directory);
}

bool listedBefore(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

QList<QByteArray> listEntryNames(const QString& directory) {
    QList<QByteArray> names;
    QByteArray dirBytes;
    if (native(directory, dirBytes))
        forEachEntry(dirBytes, [&](const struct dirent& e) { names.append(QByteArray(e.d_name)); });
    return names;
}

FileEntries listFileEntries(const QString& directory) {
    FileEntries result;
    result.error = forEachRegularFile(directory, [&](const QByteArray& name) {
        if (!isAtomicWriteTempName(QString::fromLatin1(name)))
            result.entries.append({name, shownName(name)});
    });
    std::sort(result.entries.begin(), result.entries.end(), [](const FileEntry& a, const FileEntry& b) {
        return a.shown != b.shown ? listedBefore(a.shown, b.shown) : a.native < b.native;
    });
    return result;
}

} // namespace parlevo
