#pragma once
#include "platform/Shell.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace parlevo {

/** For tests: remembers what it was asked to open. */
class RecordingShell : public Shell {
public:
    void openFolder(const QString& path) override { opened << path; }
    void openUrl(const QUrl& url) override { openedUrls << url; }
    QStringList opened;
    QList<QUrl> openedUrls;
};

} // namespace parlevo
