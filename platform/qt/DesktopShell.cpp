/*
 * Hands folders and addresses to QDesktopServices; openFolder() passes its result back, openUrl()
 * drops it.
 */
#include "platform/qt/DesktopShell.h"

#include <QDesktopServices>
#include <QUrl>

namespace parlevo {

bool DesktopShell::openFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopShell::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace parlevo
