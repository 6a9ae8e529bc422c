#pragma once
#include <QString>
#include <QStringList>

namespace parlevo {

/** Whether a file name is one of the atomic writer's temporary files (durability/FileAccess.h). */
bool isAtomicWriteTempName(const QString& name);

/**
 * Removes the temporary files that a killed run's atomic writes left in these directories
 * (regular files with the writer's own names only; nothing else is touched). Only safe while
 * this run holds the application directory's lock. Returns the paths removed.
 */
QStringList removeLeftoverTempFiles(const QStringList& directories);

} // namespace parlevo
