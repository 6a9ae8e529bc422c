#include "toolkit/core/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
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
    if (!executableDir.isEmpty() && !isInstalledUnderPrefix(executableDir) &&
        ::access(QFile::encodeName(executableDir).constData(), W_OK) == 0)
        return executableDir;
    return QDir::cleanPath(userData);
}

QString applicationDirectory() {
    const QString exe = QCoreApplication::applicationDirPath();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString dir = chooseApplicationDirectory(exe, data);
    if (dir != exe)
        QDir().mkpath(dir);
    return dir;
}

QString withTrailingSlash(const QString& directory) {
    if (directory.endsWith(QLatin1Char('/')))
        return directory;
    return directory + QLatin1Char('/');
}

} // namespace parlevo
