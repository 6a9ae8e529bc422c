#pragma once
#include <QByteArray>
#include <QString>

namespace parlevo {

/**
 * The files a preview may read: regular files under one folder (the log folder), no larger
 * than a cap. A name that leads out of the folder (by "..", an absolute path or a symbolic
 * link), a device, a FIFO, a directory or an unreadable or oversized file is refused, so no
 * read ever waits on a device or reaches past the folder.
 */
class FolderFiles {
public:
    explicit FolderFiles(const QString& folder, qint64 maxBytes = 8 * 1024 * 1024);

    /** The bytes of the file `name` (relative to the folder); false when it is refused. */
    bool read(const QString& name, QByteArray* bytes) const;

    /** The canonical folder, without a trailing slash (empty: nothing is served). */
    const QString& folder() const { return m_folder; }

private:
    /** The canonical path of name under the folder, or empty. */
    QString pathUnder(const QString& name) const;

    QString m_folder;
    qint64 m_maxBytes;
};

} // namespace parlevo
