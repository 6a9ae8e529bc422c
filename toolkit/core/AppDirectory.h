#pragma once
#include <QString>

namespace parlevo {

/**
 * The application directory without a trailing "/" (the root "/" excepted): the directory
 * of the executable when it is writable, else the per-user data directory (made if missing).
 */
QString applicationDirectory();

/** AppDir as the program uses it: the directory with exactly one trailing "/". */
QString withTrailingSlash(const QString& directory);

} // namespace parlevo
