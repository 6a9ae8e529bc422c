/*
 * Clears stray temporary files out of the given directories in two steps: a wildcard listing by
 * prefix narrows the candidates, then the exact name test decides which are deleted.
 */
#include "durability/LeftoverFiles.h"

#include "durability/FileAccess.h"

#include <QDir>

namespace parlevo {

bool isAtomicWriteTempName(const QString& name) {
    const QLatin1StringView prefix(kTempNameTemplate, kTempNamePrefixLength);
    if (name.size() != kTempNamePrefixLength + kTempNameRandomLength || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Plain ASCII ranges, because QChar's own letter test would also accept letters such as é
        // and so let more names be deleted.
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!alnum)
            return false;
    }
    return true;
}

QStringList removeLeftoverTempFiles(const QStringList& directories) {
    QStringList removed;
    const QString prefix = QLatin1StringView(kTempNameTemplate, kTempNamePrefixLength);
    for (const QString& directory : directories) {
        const QString dir = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
        // Hidden regular files only; links are not followed into other places.
        const QStringList names =
            QDir(dir).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        // A file that cannot be removed is only left out of the result; the sweep goes on with the
        // next.
        for (const QString& name : names)
            if (isAtomicWriteTempName(name) && removeFile(dir + name) == 0)
                removed << dir + name;
    }
    return removed;
}

} // namespace parlevo
