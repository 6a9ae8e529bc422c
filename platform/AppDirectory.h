#pragma once
#include <QByteArray>
#include <QString>

namespace parlevo {

/** The program's reverse-DNS id: the name of its desktop entry, metainfo and icon. */
inline constexpr char16_t kDesktopId[] = u"io.github.parlevo.parlevo";

/**
 * The application directory without a trailing "/" (the root "/" excepted): the directory
 * of the executable in the portable layout, else the per-user data directory (made if missing).
 * When the executable's directory was passed over because its name is not UTF-8, `passedOver`
 * gets that name's bytes; else it is left as it was.
 */
QString applicationDirectory(QByteArray* passedOver = nullptr);

/**
 * The choice behind applicationDirectory(), for any executable directory: `userData` when
 * the program is installed under a prefix (its desktop entry stands in ../share/applications)
 * or its directory is not writable, else `executableDir`. An installed program never writes
 * beside itself, not even as root.
 */
QString chooseApplicationDirectory(const QString& executableDir, const QString& userData);

/**
 * The same choice from the executable directory's name as the file system holds it. A name
 * that is not UTF-8 cannot be held by the program's paths (they would name another folder),
 * so it is passed over for `userData` and `passedOver` gets it.
 */
QString chooseApplicationDirectory(const QByteArray& executableDir, const QString& userData,
                                   QByteArray* passedOver);

/** True when the executable in this directory is installed under a prefix. */
bool isInstalledUnderPrefix(const QString& executableDir);

/** AppDir as the program uses it: the directory with exactly one trailing "/". */
QString withTrailingSlash(const QString& directory);

} // namespace parlevo
