/*
 * Converts names and paths to and from the form that CP932 text can hold. For writing, text is
 * judged one character at a time, which gives the characters to refuse and the references to
 * write. For reading, recoverStoredPath passes each component to recoverStoredName, which compares
 * the directory's entries with the stored name. No state is kept between calls, but recovery reads
 * the file system.
 */
#include "formats/StoredNames.h"

#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/NativeNames.h"

#include <QDir>
#include <QStringList>

namespace parlevo {

namespace {

/** Calls f(codePoint, text of that character) for each character of text. */
template <class F> void forEachCharacter(const QString& text, F f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair counts as one character; an unpaired half is passed on alone, so
        // storable can refuse it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2));
            ++i;
        } else {
            f(char32_t(c.unicode()), QString(c));
        }
    }
}

bool storable(char32_t codePoint, const QString& character) {
    if (codePoint == U'"')
        return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return false; // a lone surrogate, or a byte of a name that is not text
    if (codePoint == U'&')
        return true;
    // toCp932 writes a character CP932 lacks as a reference, so this prefix marks it. U+301C
    // passes, although it reads back changed.
    return !toCp932(character).startsWith("&#");
}

} // namespace

QString storedForm(const QString& text) {
    return fromCp932(toCp932(text));
}

QString unstorableCharacters(const QString& text) {
    QString out;
    forEachCharacter(text, [&](char32_t cp, const QString& ch) {
        if (!storable(cp, ch) && !out.contains(ch))
            out += ch;
    });
    return out;
}

QString unstorableFolderCharacters(const QString& folder, const QString& appDir) {
    const QString app = QDir::cleanPath(appDir);
    const QString cleaned = QDir::cleanPath(folder);
    // The added slash keeps /opt/app2 from counting as inside /opt/app. For /opt/app/logs only
    // /logs is checked.
    if (!app.isEmpty() &&
        (cleaned == app || cleaned.startsWith(app == QLatin1String("/") ? app : app + u'/')))
        return unstorableCharacters(cleaned.mid(app.size()));
    return unstorableCharacters(folder);
}

QString referenceForm(const QString& text) {
    QString out;
    out.reserve(text.size());
    forEachCharacter(text, [&](char32_t cp, const QString& ch) {
        const bool byte = cp >= 0xDC80 && cp <= 0xDCFF; // a byte of a name that is not text
        // The quote is tested apart because storable refuses it. A character CP932 lacks stays as
        // it is here, since toCp932 makes its reference later.
        if (cp == U'"' || (!byte && storable(cp, ch) && storedForm(ch) != ch))
            out += QStringLiteral("&#%1;").arg(quint32(cp));
        else
            out += ch;
    });
    return out;
}

QString decodeCharacterReferences(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('&') && i + 2 < text.size() && text[i + 1] == QLatin1Char('#')) {
            qsizetype j = i + 2;
            char32_t cp = 0;
            // Eight digits at most, so cp cannot overflow; a ninth digit fails the ';' test below
            // and the text stays as it is.
            while (j < text.size() && j - i < 10 && text[j].isDigit() && text[j].unicode() < 0x80) {
                cp = cp * 10 + char32_t(text[j].unicode() - '0');
                ++j;
            }
            const bool valid = j > i + 2 && j < text.size() && text[j] == QLatin1Char(';') && cp != 0 &&
                               cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
            if (valid) {
                out += QString::fromUcs4(&cp, 1);
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

QString recoverStoredName(const QString& directory, const QString& name) {
    if (name.isEmpty() || pathExists(directory + name))
        return name;
    const QString wantedForm = storedForm(name);
    const QString decoded = decodeCharacterReferences(name);
    QString found;
    int matches = 0;
    for (const QByteArray& entry : listEntryNames(directory)) {
        const QString candidate = fromNativeName(entry);
        // For 朝&#12316;夜 the first test finds 朝〜夜, while 朝～夜 matches neither test, so the count
        // stays 1.
        if (candidate == decoded || storedForm(candidate) == wantedForm) {
            found = candidate;
            ++matches;
        }
    }
    return matches == 1 ? found : name;
}

QString recoverStoredPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || pathExists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString out = QStringLiteral("/");
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part.isEmpty()) {
            if (!last)
                out += QLatin1Char('/'); // keeps "//" as it was
            continue;
        }
        // out ends in "/" here, as recoverStoredName needs, and holds the components recovered so
        // far, so a parent found under another name is followed.
        out += recoverStoredName(out, part);
        if (!last)
            out += QLatin1Char('/');
    }
    return out;
}

} // namespace parlevo
