/*
 * Turns file names from the system's bytes into QString and back, and makes a readable form for
 * display. One strict UTF-8 decoder does the reading for both uses: fromNativeName keeps the
 * escapes it leaves for invalid bytes, which nativePath undoes, while shownName takes its clean
 * flag as the sign to try another decoding. What shownName returns may not lead back to the same
 * bytes, so paths for system calls have to come from fromNativeName.
 */
#include "durability/NativeNames.h"

#include "core/Cp932.h"

#include <algorithm>

namespace parlevo {

namespace {

// Invalid bytes are always 0x80 or above, so escapes fall on U+DC80 to U+DCFF: low surrogates,
// which valid UTF-8 never yields on their own.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

/** The length of the valid UTF-8 sequence at p (end - p bytes left), 0 when it is not one. */
int utf8Length(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char b = p[0];
    int n;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        cp = cp << 6 | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

/** Decodes bytes; invalid ones become U+DC00 + byte. Sets clean to whether there were none. */
QString decodeEscaped(const QByteArray& bytes, bool& clean) {
    clean = true;
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = p + bytes.size();
    while (p < end) {
        char32_t cp;
        const int n = utf8Length(p, end, cp);
        if (n == 0) {
            out.append(QChar(char16_t(kEscapeBase + *p)));
            clean = false;
            // One byte only, so that a valid character right after a bad byte survives: E3 41
            // gives U+DCE3, then "A".
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            const QChar pair[2] = {QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10))),
                                   QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)))};
            out.append(pair, 2);
        } else {
            out.append(QChar(char16_t(cp)));
        }
        p += n;
    }
    return out;
}

} // namespace

QString fromNativeName(const QByteArray& bytes) {
    bool clean;
    return decodeEscaped(bytes, clean);
}

// When this returns false, out may hold the part converted so far.
bool nativePath(const QString& path, QByteArray& out) {
    out.clear();
    out.reserve(path.size() * 3);
    const char16_t* p = reinterpret_cast<const char16_t*>(path.constData());
    const char16_t* const end = p + path.size();
    while (p < end) {
        char32_t cp = *p++;
        if (cp == 0)
            return false;
        // Pairs are matched before escapes, since a pair's low half can lie in the escape range:
        // D83D DC80 is U+1F480, not a byte 0x80.
        if (cp >= 0xD800 && cp <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00);
        } else if (isEscapedByte(char16_t(cp))) {
            out.append(char(cp - kEscapeBase));
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | cp >> 6));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | cp >> 12));
            out.append(char(0x80 | (cp >> 6 & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | cp >> 18));
            out.append(char(0x80 | (cp >> 12 & 0x3F)));
            out.append(char(0x80 | (cp >> 6 & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return true;
}

QString shownName(const QByteArray& bytes) {
    bool clean;
    QString text = decodeEscaped(bytes, clean);
    if (clean)
        return text;
    // A single byte that CP932 cannot decode rejects this reading for the whole name.
    const QString cp932 = fromCp932(bytes);
    if (!std::any_of(cp932.cbegin(), cp932.cend(), [](QChar c) { return isEscapedByte(c.unicode()); }))
        return cp932;
    for (QChar& c : text)
        if (isEscapedByte(c.unicode()))
            c = QChar(0xFFFD);
    return text;
}

} // namespace parlevo
