/*
 * Lists the places, relative to the executable, where the guide's page may lie, and picks the
 * first that exists as a file.
 */
#include "chat_window/UserGuide.h"

#include <QDir>
#include <QFileInfo>

namespace parlevo {

QStringList userGuideCandidates(const QString& executableDir) {
    const QString page = QStringLiteral("/ja/index.html");
    const QDir dir(executableDir);
    // cleanPath folds the "..": from /opt/p/bin the first is
    // /opt/p/share/doc/parlevo/guide/ja/index.html.
    return {QDir::cleanPath(dir.filePath(QStringLiteral("../share/doc/parlevo/guide"))) + page,
            QDir::cleanPath(dir.filePath(QStringLiteral("guide"))) + page,
            QDir::cleanPath(dir.filePath(QStringLiteral("../doc/guide/guide"))) + page};
}

QString userGuidePath(const QString& executableDir) {
    for (const QString& candidate : userGuideCandidates(executableDir))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}

} // namespace parlevo
