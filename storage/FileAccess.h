#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace parlevo {

/** Opens path for reading and closes it again: 0, or why it cannot be opened (53, 76, 70, ...). */
int probeRead(const QString& path);

struct FileBytes {
    int error = 0;
    QByteArray bytes;
};
/** The whole content of a file. */
FileBytes readWholeFile(const QString& path);

/**
 * Replaces the file at path with bytes: written to a temporary file in the same directory,
 * flushed, then renamed over path, so a failure part-way leaves the old file whole.
 * Returns 0 or the error of the first failure (76 directory missing, 70 refused, 52 bad
 * name, 61 disk full, 57 other).
 */
int writeFileAtomically(const QString& path, const QByteArray& bytes);

/** Whether an entry of that name exists (readable or not). */
bool pathExists(const QString& path);
/** Makes one directory level. */
int makeDirectory(const QString& path);
int removeFile(const QString& path);
int renameFile(const QString& from, const QString& to);

struct FileList {
    int error = 0;
    QStringList names; // regular files, sorted
};
/** The regular files of a directory; 76 when it is missing. */
FileList listFiles(const QString& directory);

} // namespace parlevo
