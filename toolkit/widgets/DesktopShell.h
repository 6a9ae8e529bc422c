#pragma once
#include "toolkit/core/Shell.h"

namespace parlevo {

/** Opens folders through the desktop (xdg-open and friends via QDesktopServices); no shell. */
class DesktopShell : public Shell {
public:
    void openFolder(const QString& path) override;
};

} // namespace parlevo
