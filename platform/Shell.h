#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

namespace parlevo {

/** Opens a folder in the file browser, or a web address in the browser, of the desktop, without waiting. */
class Shell {
public:
    virtual ~Shell() = default;
    /** False when the desktop has nothing to show it with (no file manager, xdg-open failed). */
    virtual bool openFolder(const QString& path) = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

} // namespace parlevo
