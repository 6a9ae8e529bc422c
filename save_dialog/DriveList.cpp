/*
 * Offers the root paths of mounted volumes in a combo box and finds the volume that a path lies
 * on. The list is read once, in the constructor, so a volume mounted later does not appear in an
 * existing box.
 */
#include "save_dialog/DriveList.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace parlevo {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    addItems(volumeRoots());
}

QStringList DriveList::volumeRoots() {
    QStringList mounted;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            mounted << volume.rootPath();
    return rootList(mounted);
}

QStringList DriveList::rootList(const QStringList& mountedRoots) {
    QStringList roots{QStringLiteral("/")};
    // Containers bind-mount single files (such as /etc/hosts); only directories can be saved into.
    for (const QString& root : mountedRoots)
        if (QFileInfo(root).isDir())
            roots << root;
    roots.sort();
    // std::unique drops adjacent repeats only, hence the sort before it: "/", "/home", "/" sorts
    // to "/", "/", "/home" and ends as "/", "/home".
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

QString DriveList::driveOf(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

bool DriveList::setDrive(const QString& root) {
    // The case must match, since "/Data" and "/data" can be two volumes.
    const int i = findText(root, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (root.isEmpty() || i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

} // namespace parlevo
