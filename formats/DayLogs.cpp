#include "formats/DayLogs.h"

#include "core/Cp932.h"
#include "durability/NativeNames.h"

#include <QRegularExpression>
#include <algorithm>

namespace parlevo {

namespace {

// ASCII digits only: QChar::isDigit would also accept full-width and other Unicode digits in a
// file name.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

/** The end of the line that starts at `from` (its line end excluded), and where the next begins. */
qsizetype lineEnd(QStringView text, qsizetype from, qsizetype* next) {
    // For "ab\r\ncd" from 0 this returns 2 and sets next to 4. When the text ends without a line
    // end, next is the text's size, so a loop stepping by next always ends.
    qsizetype i = from;
    while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
        ++i;
    qsizetype after = i;
    if (after < text.size())
        after += (text[after] == u'\r' && after + 1 < text.size() && text[after + 1] == u'\n') ? 2 : 1;
    *next = after;
    return i;
}

/** A header template as a pattern from the text's start, the title captured. */
QRegularExpression templatePattern(const QString& headerTemplate) {
    // "%Y/%M/%D %T" becomes ^\d{4}/\d{2}/\d{2} (.*?) followed by the line end added at the bottom.
    // Without that ending the lazy title would match nothing but an empty string.
    QString pattern = QStringLiteral("^");
    bool titled = false;
    for (qsizetype i = 0; i < headerTemplate.size(); ++i) {
        const QChar c = headerTemplate[i];
        // A "%" that ends the template gets a null code, which is not in the list, so it is
        // matched as a plain "%".
        const QChar code = i + 1 < headerTemplate.size() ? headerTemplate[i + 1] : QChar();
        if (c == u'%' && QStringView(u"TYMDWHISN").contains(code)) {
            ++i;
            if (code == u'T') {
                // Only the first title is a capture group, so captured(1) is the title however
                // often "%T" occurs.
                pattern += titled ? QStringLiteral(".*?") : QStringLiteral("(.*?)");
                titled = true;
            } else if (code == u'Y') {
                pattern += QStringLiteral("\\d{4}");
            } else if (code == u'W') {
                pattern += QStringLiteral("[日月火水木金土]");
            } else if (code == u'N') {
                pattern += QStringLiteral("(?:\\r\\n|\\r|\\n)");
            } else {
                pattern += QStringLiteral("\\d{2}");
            }
            continue;
        }
        // Escaped, so that a "(" or "." in the template matches just itself.
        pattern += QRegularExpression::escape(QString(c));
    }
    // A template without "%T" gives an empty pattern, which summarizeDayText leaves out.
    if (!titled)
        return QRegularExpression();
    // The header is the whole of its first line(s): a title runs to its template's next part.
    pattern += QStringLiteral("(?:\\r\\n|\\r|\\n|$)");
    return QRegularExpression(pattern);
}

/** The text with its tags left out and the common entities read, spaces run together. */
QString withoutTags(QStringView line) {
    QString out;
    bool inTag = false;
    for (QChar c : line) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // "&amp;" comes last: replaced earlier, "&amp;lt;" would turn into "&lt;" and then into "<"
    // instead of staying the text "&lt;".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QString firstWords(const QString& line) {
    QString words = line.simplified();
    if (words.size() > kFirstWordsLength)
        words = words.left(kFirstWordsLength) + QStringLiteral("…");
    return words;
}

/** Lines of an HTML log looked at for its header. */
constexpr qsizetype kHeaderLines = 8;

/** An editor's backup or swap file beside a log: not a day of its own. */
bool isBackupName(const QString& fileName) {
    return fileName.endsWith(u'~') || fileName.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".swp"), Qt::CaseInsensitive);
}

/**
 * The text with every surrogate as U+FFFD, unit for unit: a pattern matches nothing in a text
 * holding a lone one (a byte that was not CP932), and the header line need not be the place.
 */
QString withoutLoneSurrogates(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out)
        if (c.isSurrogate())
            c = QChar(QChar::ReplacementCharacter);
    return out;
}

} // namespace

std::optional<DayLogName> parseDayLogName(const QString& fileName) {
    if (fileName.size() < 9 || isBackupName(fileName))
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (!isDigit(fileName[i]))
            return std::nullopt;
    DayLogName name;
    name.date = QDate(fileName.left(4).toInt(), fileName.mid(4, 2).toInt(), fileName.mid(6, 2).toInt());
    if (!name.date.isValid())
        return std::nullopt;
    qsizetype i = 8;
    if (fileName[i] == u'-') {
        const qsizetype start = ++i;
        while (i < fileName.size() && isDigit(fileName[i]))
            ++i;
        // As the close numbers them: 2, 3, ... without leading zeros.
        bool ok = false;
        const int n = fileName.mid(start, i - start).toInt(&ok);
        if (!ok || n < 2 || fileName[start] == u'0')
            return std::nullopt;
        name.number = n;
    }
    if (i >= fileName.size() || fileName[i] != u'.')
        return std::nullopt;
    name.extension = fileName.mid(i + 1);
    return name;
}

// A strict order, as std::sort needs: equal names are not before each other. A log without "-n"
// has number 1, so "-3" comes before "-2" and both before the plain one.
bool newerFirst(const DayLogName& a, const DayLogName& b) {
    if (a.date != b.date)
        return a.date > b.date;
    if (a.number != b.number)
        return a.number > b.number;
    return a.extension < b.extension;
}

QList<DayLogEntry> listDayLogs(const QString& logDir) {
    QString dir = logDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    QList<DayLogEntry> entries;
    for (const QByteArray& native : listEntryNames(dir)) {
        const QString stored = fromNativeName(native);
        // The name is tested before statEntry, so other entries of the folder cost no file access.
        std::optional<DayLogName> name = parseDayLogName(stored);
        if (!name)
            continue;
        // The path is built from the stored form, which still names the entry on disk; shownName
        // is for display only.
        DayLogEntry e{dir + stored, shownName(native), *name, {}};
        e.stat = statEntry(e.path);
        entries.append(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const DayLogEntry& a, const DayLogEntry& b) { return newerFirst(a.name, b.name); });
    return entries;
}

DayLogText readDayLog(const QString& path) {
    FileBytes file = readWholeFile(path);
    if (file.error)
        return {file.error, {}};
    return {0, fromCp932(file.bytes)};
}

bool hasInvalidBytes(QStringView text) {
    // Bytes from 0x80 to 0xFF land in this range, 0x81 as U+DC81.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
}

bool isHtmlExtension(const QString& extension) {
    return extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}

DayLogSummary summarizeDayText(QStringView bytesRead, const QStringList& headerTemplates, bool html) {
    DayLogSummary summary;
    summary.invalidBytes = hasInvalidBytes(bytesRead);
    const QString readable = withoutLoneSurrogates(bytesRead);
    const QStringView text = readable;
    QList<QRegularExpression> patterns;
    for (const QString& t : headerTemplates)
        if (QRegularExpression p = templatePattern(t); p.isValid() && !p.pattern().isEmpty())
            patterns.append(std::move(p));
    qsizetype bodyStart = -1;
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch m = pattern.match(text);
        if (m.hasMatch()) {
            summary.title = m.captured(1).trimmed();
            bodyStart = m.capturedEnd(0);
            break;
        }
    }
    qsizetype next = 0;
    // An HTML log may wrap its header line in markup of lines of its own: its words are the header.
    for (qsizetype at = 0, lines = 0; bodyStart < 0 && html && at < text.size() && lines < kHeaderLines;
         at = next, ++lines) {
        const QString words = withoutTags(text.mid(at, lineEnd(text, at, &next) - at)).trimmed();
        for (const QRegularExpression& pattern : patterns) {
            const QRegularExpressionMatch m = pattern.match(words);
            if (m.hasMatch()) {
                summary.title = m.captured(1).trimmed();
                bodyStart = next;
                break;
            }
        }
    }
    if (summary.title.isEmpty()) {
        static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<\\r\\n]*)</title>"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = title.match(text);
        if (m.hasMatch())
            summary.title = withoutTags(m.captured(1)).trimmed();
    }
    if (bodyStart < 0)
        lineEnd(text, 0, &bodyStart); // the header is one line when its template is not known
    for (qsizetype at = bodyStart; at < text.size(); at = next) {
        const qsizetype end = lineEnd(text, at, &next);
        const QString line = html ? withoutTags(text.mid(at, end - at)) : text.mid(at, end - at).toString();
        if (!line.trimmed().isEmpty()) {
            summary.firstPost = firstWords(line);
            break;
        }
    }
    return summary;
}

DayLogSummary summarizeDayLog(const QString& path, const QStringList& headerTemplates, bool html) {
    const FileBytes head = readFileStart(path, kSummaryBytes);
    if (head.error)
        return {head.error, {}, {}, false};
    QString text = fromCp932(head.bytes);
    // A start cut inside a line ends at the line before it (a character may be cut in two).
    if (head.bytes.size() == kSummaryBytes) {
        // Dropping the partial line also keeps half a character from being reported as invalid
        // bytes. A start without any line break is kept whole, as there is nothing earlier to fall
        // back to.
        const qsizetype last = std::max(text.lastIndexOf(u'\n'), text.lastIndexOf(u'\r'));
        text.truncate(last < 0 ? text.size() : last + 1);
    }
    return summarizeDayText(text, headerTemplates, html);
}

} // namespace parlevo
