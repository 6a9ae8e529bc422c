#include "formats/RecordFile.h"

#include "durability/FileErrors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace parlevo {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
bool isSeparator(QChar c) {
    return c == QLatin1Char(',') || isLineEnd(c);
}

} // namespace

void RecordWriter::WriteRecord(const QList<RecordValue>& values) {
    bool first = true;
    for (const RecordValue& v : values) {
        if (!first)
            m_text += QLatin1Char(',');
        first = false;
        if (const QString* s = std::get_if<QString>(&v)) {
            m_text += QLatin1Char('"');
            m_text += *s;
            m_text += QLatin1Char('"');
        } else {
            m_text += formatNumber(std::get<double>(v));
        }
    }
    m_text += QLatin1String("\r\n");
}

int RecordReader::ReadFields(const QList<QString*>& targets) {
    if (m_failed)
        return FileError::InputPastEnd;
    for (QString* target : targets) {
        QString field;
        if (!readField(field)) {
            m_failed = true; // every later statement fails the same way
            return FileError::InputPastEnd;
        }
        *target = std::move(field);
        ++m_fieldsRead;
    }
    return 0;
}

/*
 * One field. Blanks before a field are skipped; a field starting at a line end is empty.
 * A quoted string ends at a quote that is followed (after blanks) by a comma, a line end or
 * the end of the data; a quote followed by anything else is part of the string when such a
 * closing quote comes later on the same line, and otherwise ends the string, the rest up to
 * the next separator being skipped. A string without any closing quote runs to the end of
 * the data. A line break inside a string belongs to it. An unquoted field runs to the next
 * comma or line end, without trailing blanks. CR LF, a lone CR and a lone LF all end a line.
 */
bool RecordReader::readField(QString& field) {
    const QChar* s = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype pos = m_pos;
    while (pos < n && isBlank(s[pos]))
        ++pos;
    if (pos >= n) {
        m_pos = n;
        return false;
    }

    if (s[pos] == QLatin1Char('"')) {
        const qsizetype start = pos + 1;
        qsizetype close = -1;
        qsizetype fallback = -1;
        qsizetype j = start;
        if (j < m_noCloserBefore) {
            // An earlier scan found that no quote before there closes a string (which keeps
            // reading linear): only the first quote matters, as the fallback.
            for (; j < m_noCloserBefore && fallback < 0; ++j)
                if (s[j] == QLatin1Char('"'))
                    fallback = j;
            j = m_noCloserBefore;
        }
        for (; j < n; ++j) {
            if (s[j] == QLatin1Char('"')) {
                qsizetype k = j + 1;
                while (k < n && isBlank(s[k]))
                    ++k;
                if (k >= n || isSeparator(s[k])) {
                    close = j;
                    break;
                }
                if (fallback < 0)
                    fallback = j;
            } else if (isLineEnd(s[j]) && fallback >= 0) {
                break;
            }
        }
        if (close < 0 && fallback >= 0)
            m_noCloserBefore = std::max(m_noCloserBefore, j);
        if (close < 0)
            close = fallback;
        if (close < 0) {
            field = m_text.mid(start);
            m_pos = n;
            return true;
        }
        field = m_text.mid(start, close - start);
        pos = close + 1;
        while (pos < n && !isSeparator(s[pos]))
            ++pos;
    } else {
        const qsizetype start = pos;
        while (pos < n && !isSeparator(s[pos]))
            ++pos;
        qsizetype stop = pos;
        while (stop > start && isBlank(s[stop - 1]))
            --stop;
        field = m_text.mid(start, stop - start);
    }

    if (pos < n) {
        if (s[pos] == QLatin1Char('\r') && pos + 1 < n && s[pos + 1] == QLatin1Char('\n'))
            pos += 2;
        else
            ++pos;
    }
    m_pos = pos;
    return true;
}

QString formatNumber(double value) {
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0"); // also turns -0 into 0
    // Shortest digits that read back as the same value, never an exponent; "C" locale always.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    std::string number;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    auto isDigit = [&](qsizetype k) {
        return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
    };
    bool wholeNonZero = false;
    while (isDigit(i)) {
        wholeNonZero |= text[i] != QLatin1Char('0');
        number += char(text[i++].unicode());
    }
    if (i < n && text[i] == QLatin1Char('.') && (isDigit(i + 1) || !number.empty())) {
        number += '.';
        ++i;
        while (isDigit(i))
            number += char(text[i++].unicode());
    }
    if (number.empty() || number == ".")
        return 0;
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        value = wholeNonZero ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

} // namespace parlevo
