/*
 * Builds the journal's records and replays them. A builder reserves an eight-byte header with
 * start(), appends its payload low byte first, and hands the record to finish(), which can fill in
 * length and CRC only once the payload is complete. replayJournal() walks the same layout from the
 * magic on and checks length and checksum before it looks at a payload. It applies the records in
 * file order and stops at the first that fails, so the text it returns is the one after the last
 * good record.
 */
#include "storage/JournalFormat.h"

#include <array>
#include <cstring>

namespace parlevo {

namespace journal {

namespace {

/** Slicing-by-8 tables: a snapshot of 30 MB of text is 60 MB to check. */
struct CrcTables {
    // t[0] is the ordinary one-byte table; t[s][i] is the effect of byte i with s zero bytes after
    // it, so eight bytes can be looked up at once.
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    CrcTables() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // Needs t[0] complete, as the lookup can reach any of its entries: each table pushes the
        // previous one's value through one more zero byte.
        for (std::uint32_t i = 0; i < 256; ++i)
            for (size_t s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};

// Built at the first call, and only once even when several threads arrive together.
const CrcTables& tables() {
    static const CrcTables instance;
    return instance;
}

// Shifting the bytes out, lowest first, keeps the format independent of the host: 0x0102 becomes
// 02 01 00 00.
void putU32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU64(QByteArray& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Counts UTF-16 units, so a surrogate pair takes four bytes. The pointer is taken after the
// resize, which may move the buffer.
void putUnits(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    char* p = out.data() + at;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = static_cast<char>(u & 0xFF);
        *p++ = static_cast<char>(u >> 8);
    }
}

/** A record around a payload that starts with its type byte at offset 8. */
QByteArray finish(QByteArray record) {
    // The length leaves out the header but counts the type byte: an end record is 9 bytes long and
    // stores 1.
    const qsizetype body = record.size() - 8;
    const std::uint32_t crc = crc32(record.constData() + 8, body);
    for (int i = 0; i < 4; ++i) {
        record[i] = static_cast<char>((static_cast<std::uint32_t>(body) >> (8 * i)) & 0xFF);
        record[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    return record;
}

// The 9 is four bytes of length, four of CRC and the type. The first eight hold no defined value
// until finish() writes them.
QByteArray start(RecordType type, qsizetype payloadSize) {
    QByteArray r;
    r.reserve(9 + payloadSize);
    r.resize(8);
    r.append(static_cast<char>(type));
    return r;
}

} // namespace

// Passing an earlier result as crc continues it: the inversions at exit and entry cancel out, so
// checking two pieces in turn equals checking them joined.
std::uint32_t crc32(const char* data, qsizetype size, std::uint32_t crc) {
    const auto& t = tables().t;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    crc = ~crc;
    while (size >= 8) {
        std::uint32_t lo;
        std::uint32_t hi;
        // Copied rather than read through a cast pointer, because a record's body can start at any
        // address.
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= crc; // little-endian host (x86-64, arm64 as Debian runs them)
        // The block's first byte has seven more behind it, hence t[7]; the last has none, hence
        // t[0].
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0)
        crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Only the date's length is stored; the path runs to the end of the record. A date of 10 units and
// a path of 20 give 12 + 2 * 30 = 72 payload bytes.
QByteArray beginRecord(std::uint64_t pid, const QString& logDate, const QString& logPath) {
    QByteArray r = start(RecordType::Begin, 12 + 2 * (logDate.size() + logPath.size()));
    putU64(r, pid);
    putU32(r, static_cast<std::uint32_t>(logDate.size()));
    putUnits(r, logDate);
    putUnits(r, logPath);
    return finish(std::move(r));
}

QByteArray snapshotRecord(QStringView text) {
    QByteArray r = start(RecordType::Snapshot, 2 * text.size());
    putUnits(r, text);
    return finish(std::move(r));
}

QByteArray editRecord(qsizetype position, qsizetype removed, QStringView added) {
    QByteArray r = start(RecordType::Edit, 16 + 2 * added.size());
    putU64(r, static_cast<std::uint64_t>(position));
    putU64(r, static_cast<std::uint64_t>(removed));
    putUnits(r, added);
    return finish(std::move(r));
}

QByteArray pathChangeRecord(const QString& logPath) {
    QByteArray r = start(RecordType::PathChange, 2 * logPath.size());
    putUnits(r, logPath);
    return finish(std::move(r));
}

QByteArray endRecord() {
    return finish(start(RecordType::End, 0));
}

} // namespace journal

namespace {

// Starts at the highest byte so that the first one ends up lowest. Without the unsigned cast a
// byte from 0x80 up would be sign-extended over the bits above it.
std::uint64_t getU(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

/** UTF-16 units from raw bytes; an odd count is no text. */
bool units(const char* p, qsizetype bytes, QString& out) {
    if (bytes % 2 != 0)
        return false;
    out.resize(bytes / 2);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes / 2; ++i)
        d[i] = static_cast<char16_t>(static_cast<unsigned char>(p[2 * i]) |
                                     (static_cast<unsigned char>(p[2 * i + 1]) << 8));
    return true;
}

} // namespace

JournalReplay replayJournal(const QByteArray& bytes) {
    using journal::RecordType;
    JournalReplay r;
    if (bytes.size() < journal::kMagicSize ||
        std::memcmp(bytes.constData(), journal::kMagic, journal::kMagicSize) != 0) {
        // An empty file is no damage, merely no journal; other bytes without the magic are, and
        // validBytes stays 0.
        r.damaged = !bytes.isEmpty();
        return r;
    }
    bool begun = false;
    bool snapshot = false;
    qsizetype at = journal::kMagicSize;
    r.validBytes = at;
    const char* base = bytes.constData();
    while (at < bytes.size()) {
        if (bytes.size() - at < 9)
            break;
        const auto length = static_cast<qsizetype>(getU(base + at, 4));
        const auto crc = static_cast<std::uint32_t>(getU(base + at + 4, 4));
        // Must come before the CRC, which reads length bytes: a record cut off at the end of the
        // file would otherwise be read past the buffer.
        if (length < 1 || length > bytes.size() - at - 8)
            break;
        const char* body = base + at + 8;
        if (journal::crc32(body, length) != crc)
            break;
        const auto type = static_cast<RecordType>(static_cast<unsigned char>(body[0]));
        const char* p = body + 1;
        const qsizetype n = length - 1;
        bool ok = false;
        if (type == RecordType::Begin && !begun && n >= 12) {
            r.pid = getU(p, 8);
            const auto dateUnits = static_cast<qsizetype>(getU(p + 8, 4));
            // Dividing the room left, not multiplying the stored count, bounds the date: with n =
            // 72 at most 30 units pass.
            if (dateUnits <= (n - 12) / 2 && units(p + 12, 2 * dateUnits, r.logDate) &&
                units(p + 12 + 2 * dateUnits, n - 12 - 2 * dateUnits, r.logPath))
                ok = begun = true;
        } else if (type == RecordType::Snapshot && begun) {
            ok = snapshot = units(p, n, r.text);
        } else if (type == RecordType::Edit && snapshot && n >= 16) {
            // Both stay unsigned and are compared by subtraction, as a sum could wrap. In a text
            // of 10 units, position 8 allows removed up to 2.
            const std::uint64_t position = getU(p, 8);
            const std::uint64_t removed = getU(p + 8, 8);
            QString added;
            const auto size = static_cast<std::uint64_t>(r.text.size());
            // An edit that does not fit the text is damage, never a guess.
            if (position <= size && removed <= size - position && units(p + 16, n - 16, added)) {
                r.text.replace(static_cast<qsizetype>(position), static_cast<qsizetype>(removed), added);
                ok = true;
            }
        } else if (type == RecordType::PathChange && begun) {
            ok = units(p, n, r.logPath);
        } else if (type == RecordType::End && begun) {
            ok = r.ended = true;
        }
        if (!ok)
            break;
        // Moves on only after the record was applied, so validBytes ends on a record boundary: an
        // end record at 17 moves it to 26.
        at += 8 + length;
        r.validBytes = at;
        ++r.records;
    }
    r.damaged = at < bytes.size();
    r.usable = snapshot;
    return r;
}

} // namespace parlevo
