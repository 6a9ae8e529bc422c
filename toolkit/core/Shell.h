#pragma once
#include <QString>
#include <QStringList>

namespace parlevo {

/** Opens a folder in the desktop's file browser, without waiting. */
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openFolder(const QString& path) = 0;
};

} // namespace parlevo
