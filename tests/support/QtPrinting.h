#pragma once
#include <QString>
#include <ostream>

/**
 * Lets GoogleTest print texts readably: as UTF-8, with the characters a reader cannot see or
 * tell apart (controls such as CR and LF, line and paragraph separators, non-characters,
 * lone surrogates) as <hex code>.
 */
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        if (pair) {
            *os << s.mid(i, 2).toStdString();
            ++i;
            continue;
        }
        const bool unseen = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
                            (c >= 0xFDD0 && c <= 0xFDEF) || QChar::isSurrogate(c);
        if (unseen)
            *os << '<' << std::hex << unsigned(c) << std::dec << '>';
        else
            *os << QString(QChar(c)).toStdString();
    }
    *os << '"';
}
