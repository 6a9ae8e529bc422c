#pragma once
#include "platform/Shell.h"

namespace parlevo {

/** Opens folders and web addresses through the desktop (xdg-open and friends via QDesktopServices); no shell.
 */
class DesktopShell : public Shell {
public:
    bool openFolder(const QString& path) override;
    void openUrl(const QUrl& url) override;
};

} // namespace parlevo
