#include "toolkit/core/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace parlevo {

QString applicationDirectory() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.isEmpty() && ::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        return dir;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return QDir::cleanPath(data);
}

QString withTrailingSlash(const QString& directory) {
    if (directory.endsWith(QLatin1Char('/')))
        return directory;
    return directory + QLatin1Char('/');
}

} // namespace parlevo
