#pragma once
#include "toolkit/core/Shell.h"

#include <QStringList>

namespace parlevo {

/** For tests: remembers what it was asked to open. */
class RecordingShell : public Shell {
public:
    void openFolder(const QString& path) override { opened << path; }
    QStringList opened;
};

} // namespace parlevo
