#include "core/Cp932.h"

#include <QtGlobal>

#include "platform/Parallel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <utility>
#include <vector>

namespace parlevo {

namespace {

constexpr uint16_t kNone = 0xFFFF; // no mapping (CP932 has no code 0xFFFF and no U+FFFF)

/**
 * The CP932 mapping of glibc iconv, taken once into tables so that converting costs one
 * lookup per character. A byte sequence counts as a character only when that character is
 * written back as the same bytes: the duplicate codes of CP932 (NEC-selected IBM extensions,
 * the NEC row 13 copies of JIS symbols) would otherwise come back as other bytes, so they
 * are read like invalid bytes and survive a read and write unchanged.
 */
struct Tables {
    std::array<uint16_t, 0x10000> encode; // UTF-16 unit -> byte, or lead << 8 | trail
    std::array<uint16_t, 0x100> single;   // byte -> character
    std::array<uint16_t, 0x10000> pair;   // lead << 8 | trail -> character
    bool asciiAsItself = false;           // U+0000..U+007F are the bytes 0x00..0x7F, as iconv has them

    Tables() {
        encode.fill(kNone);
        single.fill(kNone);
        pair.fill(kNone);
        iconv_t enc = iconv_open("CP932", "UTF-16LE");
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        if (enc == iconv_t(-1) || dec == iconv_t(-1)) {
            qCritical("iconv has no CP932: only ASCII can be read and written");
            for (int c = 0; c < 0x80; ++c)
                encode[c] = single[c] = uint16_t(c);
        } else {
            build(enc, dec);
        }
        if (enc != iconv_t(-1))
            iconv_close(enc);
        if (dec != iconv_t(-1))
            iconv_close(dec);
        asciiAsItself = true;
        for (int c = 0; c < 0x80; ++c)
            asciiAsItself = asciiAsItself && encode[c] == c;
    }

    /** Converts in[0..n) in one call; the number of output bytes, or -1 when iconv refuses. */
    static int convert(iconv_t cd, const char* in, size_t n, char* out, size_t outSize) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inp = const_cast<char*>(in);
        char* outp = out;
        size_t outLeft = outSize;
        if (iconv(cd, &inp, &n, &outp, &outLeft) == size_t(-1) || n != 0)
            return -1;
        return int(outSize - outLeft);
    }

    void build(iconv_t enc, iconv_t dec) {
        char out[8];
        for (int c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char in[2] = {char(c & 0xFF), char(c >> 8)};
            const int n = convert(enc, in, 2, out, sizeof out);
            if (n == 1)
                encode[c] = uint8_t(out[0]);
            else if (n == 2)
                encode[c] = uint16_t(uint8_t(out[0]) << 8 | uint8_t(out[1]));
        }
        auto decodesTo = [&](const char* in, size_t n, uint16_t code) -> uint16_t {
            if (convert(dec, in, n, out, sizeof out) != 2)
                return kNone;
            const uint16_t u = uint16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
            return encode[u] == code ? u : kNone;
        };
        for (int b = 0; b < 0x100; ++b) {
            const char in[1] = {char(b)};
            single[b] = decodesTo(in, 1, uint16_t(b));
        }
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (single[lead] != kNone)
                continue;
            for (int trail = 0; trail < 0x100; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                const uint16_t code = uint16_t(lead << 8 | trail);
                pair[code] = decodesTo(in, 2, code);
            }
        }
    }
};

const Tables& tables() {
    static const std::unique_ptr<Tables> t = std::make_unique<Tables>();
    return *t;
}

/** Appends "&#N;" at out; returns the new end. */
char* appendReference(char* out, char32_t codePoint) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + codePoint % 10);
        codePoint /= 10;
    } while (codePoint != 0);
    *out++ = '&';
    *out++ = '#';
    while (n > 0)
        *out++ = digits[--n];
    *out++ = ';';
    return out;
}

} // namespace

namespace {

/** Appends the bytes of [in, end) to result; a high surrogate last, when holdLast, is given back. */
char16_t encodeInto(const char16_t* in, const char16_t* const end, QByteArray& result, bool holdLast) {
    const Tables& t = tables();
    constexpr qsizetype kLongest = 12; // "&#1114111;" and a little room
    // Two bytes a unit are room enough for every character but a reference (up to ten bytes
    // for a unit or a pair), so room is looked at only before one is written.
    qsizetype used = result.size();
    result.resize(used + (end - in) * 2 + kLongest);
    char* out = result.data() + used;
    char* outEnd = result.data() + result.size();
    auto roomForReference = [&] {
        if (outEnd - out < kLongest + 2 * (end - in)) {
            used = out - result.data();
            result.resize(result.size() * 2 + kLongest);
            out = result.data() + used;
            outEnd = result.data() + result.size();
        }
    };
    const bool ascii = t.asciiAsItself;
    char16_t held = 0;
    while (in < end) {
        const char16_t c = *in++;
        if (c < 0x80 && ascii) { // most of a line's marks, digits and names: one byte, themselves
            *out++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            roomForReference();
            if (c <= 0xDBFF && in == end && holdLast) {
                held = c; // its pair may begin the next piece
            } else if (c <= 0xDBFF && in < end && *in >= 0xDC00 && *in <= 0xDFFF) {
                // CP932 has nothing outside the BMP.
                out = appendReference(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (*in++ - 0xDC00));
            } else if (c >= 0xDC80 && c <= 0xDCFF) {
                *out++ = char(c - 0xDC00); // an invalid byte as it was read
            } else {
                out = appendReference(out, c);
            }
            continue;
        }
        const uint16_t code = t.encode[c];
        if (code == kNone) {
            roomForReference();
            out = appendReference(out, c);
        } else if (code < 0x100) {
            *out++ = char(code);
        } else {
            *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
        }
    }
    result.resize(out - result.data());
    return held;
}

} // namespace

QByteArray toCp932(const QString& text) {
    QByteArray result;
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    encodeInto(in, in + text.size(), result, false);
    return result;
}

void Cp932Encoder::encode(QStringView piece, QByteArray& out) {
    if (piece.isEmpty())
        return;
    const char16_t* in = reinterpret_cast<const char16_t*>(piece.data());
    const char16_t* const end = in + piece.size();
    if (m_high) {
        const char16_t pair[2] = {m_high, *in};
        const bool joined = *in >= 0xDC00 && *in <= 0xDFFF;
        m_high = 0;
        encodeInto(pair, pair + (joined ? 2 : 1), out, false);
        if (joined)
            ++in;
    }
    m_high = encodeInto(in, end, out, true);
}

void Cp932Encoder::finish(QByteArray& out) {
    if (m_high) {
        const char16_t lone = m_high;
        m_high = 0;
        encodeInto(&lone, &lone + 1, out, false);
    }
}

namespace {

/** Decodes [in, end) to out (room for end - in units); the units written. */
qsizetype decodeInto(const uint8_t* in, const uint8_t* const end, char16_t* out) {
    const Tables& t = tables();
    char16_t* const start = out;
    while (in < end) {
        const uint8_t b = *in;
        uint16_t c = t.single[b];
        if (c != kNone) {
            *out++ = c;
            ++in;
            continue;
        }
        if (end - in >= 2) {
            c = t.pair[uint16_t(b << 8 | in[1])];
            if (c != kNone) {
                *out++ = c;
                in += 2;
                continue;
            }
        }
        *out++ = char16_t(0xDC00 + b); // written back as the same byte
        ++in;
    }
    return out - start;
}

/**
 * Where the pieces of a decoding begin: 0, then just after the first LF at or past each
 * multiple of pieceBytes, and the size at the end.
 */
std::vector<qsizetype> pieceStarts(QByteArrayView bytes, qsizetype pieceBytes) {
    std::vector<qsizetype> starts{0};
    if (pieceBytes > 0) {
        for (qsizetype at = pieceBytes; at < bytes.size();) {
            const qsizetype lf = bytes.indexOf('\n', at);
            if (lf < 0 || lf + 1 >= bytes.size())
                break;
            starts.push_back(lf + 1);
            at = lf + 1 + pieceBytes;
        }
    }
    starts.push_back(bytes.size());
    return starts;
}

} // namespace

QString fromCp932(const QByteArray& bytes, qsizetype pieceBytes) {
    tables(); // built once, before the threads look at them
    const uint8_t* const in = reinterpret_cast<const uint8_t*>(bytes.constData());
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t* const out = reinterpret_cast<char16_t*>(result.data());
    // A line feed is never a byte of a two-byte character (trail bytes are 0x40 and up) and
    // decodes alone whatever comes before it, so the pieces between line feeds decode apart,
    // each into the stretch its bytes begin at (a piece never gives more units than bytes);
    // the stretches are then moved together.
    const std::vector<qsizetype> starts = pieceStarts(bytes, pieceBytes);
    const std::size_t pieces = starts.size() - 1;
    std::vector<qsizetype> produced(pieces);
    inParallel(
        pieces,
        [&](std::size_t i) { produced[i] = decodeInto(in + starts[i], in + starts[i + 1], out + starts[i]); },
        usefulThreads());
    qsizetype length = produced[0];
    for (std::size_t i = 1; i < pieces; ++i) {
        if (length != starts[i])
            std::memmove(out + length, out + starts[i], std::size_t(produced[i]) * sizeof(char16_t));
        length += produced[i];
    }
    result.resize(length);
    return result;
}

QString fromCp932OnThisThread(QByteArrayView bytes) {
    const uint8_t* const in = reinterpret_cast<const uint8_t*>(bytes.data());
    QString piece(bytes.size(), Qt::Uninitialized);
    piece.resize(decodeInto(in, in + bytes.size(), reinterpret_cast<char16_t*>(piece.data())));
    piece.squeeze(); // a piece of two-byte characters gives back half its room
    return piece;
}

} // namespace parlevo
