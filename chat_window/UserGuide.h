#pragma once
#include <QString>
#include <QStringList>

namespace parlevo {

/**
 * Where the user's guide is for a program in executableDir, in the order looked in: installed
 * under a prefix (<prefix>/share/doc/parlevo/guide), beside a portable install (guide/), in the
 * build tree (doc/guide/guide). Each is the Japanese page, which links to the English one.
 */
QStringList userGuideCandidates(const QString& executableDir);

/** The first of the candidates that is there, or empty when none is. */
QString userGuidePath(const QString& executableDir);

} // namespace parlevo
