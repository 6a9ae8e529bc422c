#pragma once
#include <QString>

namespace parlevo {

/** The program's reverse-DNS id: the name of its desktop entry, metainfo and icon. */
inline constexpr char16_t kDesktopId[] = u"io.github.parlevo.Parlevo";

/**
 * The application directory without a trailing "/" (the root "/" excepted): the directory
 * of the executable in the portable layout, else the per-user data directory (made if missing).
 */
QString applicationDirectory();

/**
 * The choice behind applicationDirectory(), for any executable directory: `userData` when
 * the program is installed under a prefix (its desktop entry stands in ../share/applications)
 * or its directory is not writable, else `executableDir`. An installed program never writes
 * beside itself, not even as root.
 */
QString chooseApplicationDirectory(const QString& executableDir, const QString& userData);

/** True when the executable in this directory is installed under a prefix. */
bool isInstalledUnderPrefix(const QString& executableDir);

/** AppDir as the program uses it: the directory with exactly one trailing "/". */
QString withTrailingSlash(const QString& directory);

} // namespace parlevo
