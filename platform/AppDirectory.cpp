/*
 * Finds the running executable's directory as raw bytes, then settles whether the program works
 * there or in the per-user data directory. The byte overload first checks that the name survives
 * decoding, then hands it to the QString overload, which probes the disk. Nothing is cached, so
 * each call probes again.
 */
#include "platform/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <climits>
#include <unistd.h>

namespace parlevo {

bool isInstalledUnderPrefix(const QString& executableDir) {
    // Told at run time, not by the prefix given at build time: `cmake --install --prefix`
    // and packagers' DESTDIR move the program after it was built.
    const QString entry = executableDir + QStringLiteral("/../share/applications/") +
                          QString::fromUtf16(kDesktopId) + QStringLiteral(".desktop");
    return QFileInfo(entry).isFile();
}

QString chooseApplicationDirectory(const QString& executableDir, const QString& userData) {
    // The empty check comes first: the byte overload passes an empty name to force userData, and
    // probing it would look under "/../share".
    if (!executableDir.isEmpty() && !isInstalledUnderPrefix(executableDir) &&
        ::access(QFile::encodeName(executableDir).constData(), W_OK) == 0)
        return executableDir;
    return QDir::cleanPath(userData);
}

QString chooseApplicationDirectory(const QByteArray& executableDir, const QString& userData,
                                   QByteArray* passedOver) {
    const QString shown = QFile::decodeName(executableDir);
    // Decoding replaces invalid bytes, so such a name encodes back to different bytes.
    if (QFile::encodeName(shown) != executableDir) {
        if (passedOver)
            *passedOver = executableDir;
        return chooseApplicationDirectory(QString(), userData);
    }
    return chooseApplicationDirectory(shown, userData);
}

namespace {

/** The executable's directory by the bytes the file system holds (Qt's own is decoded). */
QByteArray executableDirectoryBytes() {
    QByteArray path(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path silently, so a full buffer counts as failure.
    if (n <= 0 || n >= path.size())
        return QFile::encodeName(QCoreApplication::applicationDirPath());
    path.truncate(n);
    const qsizetype slash = path.lastIndexOf('/');
    // "/opt/app/run" gives "/opt/app"; "/run" has its slash at 0 and gives "/".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

QString applicationDirectory(QByteArray* passedOver) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QByteArray exe = executableDirectoryBytes();
    const QString dir = chooseApplicationDirectory(exe, data, passedOver);
    // The executable's own directory already exists; only the fallback may need making.
    if (QFile::encodeName(dir) != exe)
        QDir().mkpath(dir);
    return dir;
}

QString withTrailingSlash(const QString& directory) {
    // Keeps the root "/" from becoming "//".
    if (directory.endsWith(QLatin1Char('/')))
        return directory;
    return directory + QLatin1Char('/');
}

} // namespace parlevo
