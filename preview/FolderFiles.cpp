#include "preview/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlevo {

namespace {

QString canonicalFolder(const QString& dir) {
    if (dir.isEmpty())
        return {};
    const QString c = QFileInfo(dir).canonicalFilePath();
    return c.endsWith(QLatin1Char('/')) && c.size() > 1 ? c.chopped(1) : c;
}

} // namespace

FolderFiles::FolderFiles(const QString& folder, qint64 maxBytes)
    : m_folder(canonicalFolder(folder)), m_maxBytes(maxBytes) {}

QString FolderFiles::pathUnder(const QString& name) const {
    if (m_folder.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    // Symbolic links and ".." resolved before the check, so neither leads out of the folder.
    const QString canonical = QFileInfo(QDir(m_folder).absoluteFilePath(name)).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(m_folder + QLatin1Char('/')))
        return {};
    return canonical;
}

bool FolderFiles::read(const QString& name, QByteArray* bytes) const {
    const QString path = pathUnder(name);
    if (path.isEmpty())
        return false;
    // Opened without blocking and checked on the open descriptor, so a FIFO or a device put in
    // place after the path was checked cannot hold the reader.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= m_maxBytes;
    if (ok) {
        bytes->resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        ok = got == bytes->size();
        bytes->truncate(got);
    }
    ::close(fd);
    return ok;
}

} // namespace parlevo
