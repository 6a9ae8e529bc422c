#pragma once
#include "platform/Shell.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace parlevo {

/** For tests: remembers what it was asked to open. */
class RecordingShell : public Shell {
public:
    bool openFolder(const QString& path) override {
        opened << path;
        return opens;
    }
    void openUrl(const QUrl& url) override { openedUrls << url; }
    QStringList opened;
    bool opens = true; ///< what openFolder answers
    QList<QUrl> openedUrls;
};

} // namespace parlevo
