#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace parlevo {

/**
 * Opens path for reading and closes it again: 0, or why it cannot be opened (53, 76, 70, ...).
 * Only regular files open: a directory, pipe or device gives 70.
 */
int probeRead(const QString& path);

struct FileBytes {
    int error = 0;
    QByteArray bytes;
};
/**
 * Files larger than this are not read: well above any log, settings or room file, and far
 * below what would exhaust memory. A larger file counts as unreadable (57).
 */
constexpr qint64 kMaxReadBytes = qint64(1) << 30;
/**
 * The whole content of a file (read to its end); bytes are empty on an error. A file over
 * kMaxReadBytes, or one whose buffer cannot be had, gives 57 and reads nothing.
 */
FileBytes readWholeFile(const QString& path);

/**
 * At most `count` bytes from the start of a regular file (fewer when it is shorter), opened
 * and read as readWholeFile opens it: nothing waits on a FIFO, nothing is locked or written.
 */
FileBytes readFileStart(const QString& path, qsizetype count);

/**
 * The whole content of a text file, as readWholeFile opens and limits it, read on up to
 * `threads` threads at once in stretches cut just after line feeds: stretch i runs from just
 * after the first line feed at or past i × stretchBytes (the start of the file for the first)
 * to just after the first one at or past (i + 1) × stretchBytes (the end of the file for the
 * last), so a stretch without a line feed of its own is empty. begin(count) is called first, on
 * this thread; then take(i, bytes) once for each stretch, on whichever thread read it, while
 * others are read and taken. The stretches one after the other are the file as it was read.
 * 0, or the error: 57 also when the file grows past the limit or memory cannot be had, here or
 * in take (a bad_alloc); any other exception of take's is thrown again here. Either way no
 * further stretch is begun, and every thread has stopped before this returns.
 */
int readTextInStretches(const QString& path, qsizetype stretchBytes, std::size_t threads,
                        const std::function<void(std::size_t count)>& begin,
                        const std::function<void(std::size_t index, QByteArrayView bytes)>& take);

/**
 * Closes fd, the last hold on a file whose last name is gone (one replaced or removed): the
 * system gives its pages and blocks back at this close, which for a large file takes tens of
 * milliseconds, so a large one is closed on a thread of its own.
 */
void closeLettingGo(int fd);

/** What a directory entry is, as stat (following links) sees it; size for regular files. */
struct EntryStat {
    enum Type { Missing, Regular, Directory, Other };
    Type type = Missing;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    friend bool operator==(const EntryStat&, const EntryStat&) = default;
};
EntryStat statEntry(const QString& path);

/**
 * The atomic writer's temporary files are named kTempNamePrefixLength characters of this
 * template followed by kTempNameRandomLength letters or digits, as mkstemp fills it.
 */
inline constexpr char kTempNameTemplate[] = ".parlevo-XXXXXX";
inline constexpr int kTempNameRandomLength = 6;
inline constexpr int kTempNamePrefixLength = int(sizeof kTempNameTemplate) - 1 - kTempNameRandomLength;

/**
 * Replaces the file at path with bytes: written to a temporary file in the same directory,
 * flushed, then renamed over path, so a failure part-way leaves the old file whole.
 * Returns 0 or the error of the first failure (76 directory missing, 70 refused, 52 bad
 * name, 61 disk full, 57 other). A read-only file, a directory or a special file at path is
 * refused (70). The new file gets 0666 less the umask, a replaced one keeps its mode; a
 * symbolic link at path has its target replaced, or created when it does not exist yet.
 */
int writeFileAtomically(const QString& path, const QByteArray& bytes);

/** Where a streamed write puts its bytes, a block at a time: 0, or the error that ends the write. */
using ByteSink = std::function<int(const char* data, qsizetype size)>;

/**
 * writeFileAtomically with the bytes made while they are written: produce hands them to the
 * sink in blocks and returns 0, or the error that ends the write (a sink's, or 57 when it
 * could not make them). A write that fails leaves the old file whole and no temporary file.
 */
int writeFileAtomically(const QString& path, const std::function<int(const ByteSink&)>& produce);

/**
 * Writes all of [data, data + size) to fd, going on after a short write: 0, or the number of
 * the call that failed (a write cut short by the file-size limit is 57 then, not a full disk).
 */
int writeAllTo(int fd, const char* data, qsizetype size, const QString& path);

// Paths are QStrings that carry any bytes (durability/NativeNames.h); a path holding a NUL
// names no file and gives 52. Calls with "Native" take the bytes themselves.

/** Whether an entry of that name exists (readable or not). */
bool pathExists(const QString& path);
bool pathExistsNative(const QByteArray& path);
/** Makes one directory level; 0 also when it is a directory already. */
int makeDirectory(const QString& path);
/** Deletes a file: 53 when it is missing, 76 when its directory is, 70 for a directory. */
int removeFile(const QString& path);
int removeNativeFile(const QByteArray& path);
/** Renames a file; a name already taken fails (57) and the other file is left alone. */
int renameFile(const QString& from, const QString& to);
int renameNativeFile(const QByteArray& from, const QByteArray& to);

/** A file name as the directory holds it, and as it is shown (durability/NativeNames.h). */
struct FileEntry {
    QByteArray native;
    QString shown;
};
struct FileEntries {
    int error = 0;
    QList<FileEntry> entries; // regular files, sorted by the shown name
};
/** The names of every entry of a directory ("." and ".." excepted); empty when it cannot be read. */
QList<QByteArray> listEntryNames(const QString& directory);

/**
 * The regular files of a directory, hidden ones too, but for the atomic writer's temporary
 * files (durability/LeftoverFiles.h); 76 when it is missing.
 */
FileEntries listFileEntries(const QString& directory);

} // namespace parlevo
