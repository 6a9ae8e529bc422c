#include "durability/JournalFormat.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cstring>

namespace parlevo {

namespace journal {

namespace {

void putU32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU64(QByteArray& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putUnits(QByteArray& out, QStringView text) {
    // Units are stored little-endian, as the host holds them (see the assertion above).
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    if (!text.isEmpty())
        std::memcpy(out.data() + at, text.data(), static_cast<size_t>(text.size()) * 2);
}

/** A record around a payload that starts with its type byte at offset 8. */
QByteArray finish(QByteArray record) {
    const qsizetype body = record.size() - 8;
    const std::uint32_t crc = crc32(record.constData() + 8, body);
    for (int i = 0; i < 4; ++i) {
        record[i] = static_cast<char>((static_cast<std::uint32_t>(body) >> (8 * i)) & 0xFF);
        record[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    return record;
}

QByteArray start(RecordType type, qsizetype payloadSize) {
    QByteArray r;
    r.reserve(9 + payloadSize);
    r.resize(8);
    r.append(static_cast<char>(type));
    return r;
}

} // namespace

std::uint32_t crc32(const char* data, qsizetype size, std::uint32_t crc) {
    // zlib's: the same CRC-32, some seven times quicker than a table a byte (or eight) at a time
    // here, and a snapshot of a large log, and the digest of the file it was read from, are
    // checked whole at every start.
    return static_cast<std::uint32_t>(::crc32_z(crc, reinterpret_cast<const Bytef*>(data),
                                                static_cast<z_size_t>(std::max<qsizetype>(size, 0))));
}

std::uint32_t crc32Combine(std::uint32_t first, std::uint32_t second, qint64 secondSize) {
    return static_cast<std::uint32_t>(::crc32_combine(first, second, static_cast<z_off_t>(secondSize)));
}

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

SnapshotRecordWriter::SnapshotRecordWriter(qsizetype units) : m_units(units) {
    const char type = static_cast<char>(RecordType::Snapshot);
    m_crc = crc32(&type, 1);
}

QByteArray SnapshotRecordWriter::head() const {
    QByteArray r;
    putU32(r, static_cast<std::uint32_t>(1 + 2 * m_units));
    putU32(r, m_crc);
    r.append(static_cast<char>(RecordType::Snapshot));
    return r;
}

void SnapshotRecordWriter::add(QStringView units, QByteArray& out) {
    const qsizetype at = out.size();
    putUnits(out, units);
    m_crc = crc32(out.constData() + at, out.size() - at, m_crc);
    m_added += units.size();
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

QByteArray logReadRecord(const QString& logPath, const FileDigest& read) {
    QByteArray r = start(RecordType::LogRead, 13 + 2 * logPath.size());
    r.append(static_cast<char>(read.read ? 1 : 0));
    putU64(r, static_cast<std::uint64_t>(read.size));
    putU32(r, read.crc);
    putUnits(r, logPath);
    return finish(std::move(r));
}

QByteArray timeRecord(qint64 msecsSinceEpoch) {
    QByteArray r = start(RecordType::Time, 8);
    putU64(r, static_cast<std::uint64_t>(msecsSinceEpoch));
    return finish(std::move(r));
}

bool isKeptReason(char byte) {
    const auto why = static_cast<KeptReason>(static_cast<unsigned char>(byte));
    return why == KeptReason::LogUnwritten || why == KeptReason::LogDeleted;
}

QByteArray keptRecord(KeptReason why) {
    QByteArray r = start(RecordType::Kept, 1);
    r.append(static_cast<char>(why));
    return finish(std::move(r));
}

QByteArray stoppedRecord() {
    return finish(start(RecordType::Stopped, 0));
}

} // namespace journal

namespace {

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

/** One pass over a journal's records, keeping what they rebuild in r. */
class Replay {
public:
    explicit Replay(const QByteArray& bytes) : m_bytes(bytes) {}

    JournalReplay run() {
        JournalReplay& r = m_r;
        if (m_bytes.size() <= journal::kMagicSize &&
            std::memcmp(m_bytes.constData(), journal::kMagic, static_cast<size_t>(m_bytes.size())) == 0) {
            r.blank = true;
            r.validBytes = m_bytes.size();
            return r;
        }
        if (m_bytes.size() < journal::kMagicSize ||
            std::memcmp(m_bytes.constData(), journal::kMagic, journal::kMagicSize) != 0) {
            r.damaged = r.partial = true;
            return r;
        }
        qsizetype at = journal::kMagicSize;
        r.validBytes = at;
        while (at < m_bytes.size()) {
            bool whole = false;
            const qsizetype next = take(at, whole);
            if (next > 0) {
                at = r.validBytes = next;
                ++r.records;
                continue;
            }
            r.damaged = true;
            // Before the first snapshot there is no text to go on from; after it, a later
            // snapshot restates the whole text, so what lies between costs nothing.
            const qsizetype resume = m_snapshot ? findSnapshot(whole ? recordEnd(at) : at + 1) : -1;
            if (resume < 0)
                break;
            at = resume;
            m_time = 0; // the time of the snapshot found, if any, was in what was passed over
        }
        r.partial = at < m_bytes.size();
        r.usable = m_snapshot;
        return r;
    }

private:
    std::uint32_t lengthAt(qsizetype at) const {
        return static_cast<std::uint32_t>(getU(m_bytes.constData() + at, 4));
    }
    qsizetype recordEnd(qsizetype at) const { return at + 8 + lengthAt(at); }

    /** Whether a whole record (length in the bytes, checksum right) starts at. */
    bool isWhole(qsizetype at) const {
        if (m_bytes.size() - at < 9)
            return false;
        const qsizetype length = lengthAt(at);
        if (length < 1 || length > m_bytes.size() - at - 8)
            return false;
        const auto crc = static_cast<std::uint32_t>(getU(m_bytes.constData() + at + 4, 4));
        return journal::crc32(m_bytes.constData() + at + 8, length) == crc;
    }

    /**
     * The next whole snapshot record from `from` on, or -1. Each offset is tried; only one that
     * could be a snapshot (its type byte, an odd length that fits) costs a checksum, and all those
     * checksums together stay within twice the bytes, so hostile bytes cannot make this quadratic.
     */
    qsizetype findSnapshot(qsizetype from) {
        const char* base = m_bytes.constData();
        for (qsizetype at = from; m_bytes.size() - at >= 9; ++at) {
            if (static_cast<unsigned char>(base[at + 8]) !=
                static_cast<unsigned char>(journal::RecordType::Snapshot))
                continue;
            const qsizetype length = lengthAt(at);
            if (length % 2 == 0 || length > m_bytes.size() - at - 8)
                continue;
            // Never more than twice the bytes up to the candidate's end (and a little): the same
            // checks, and so the same answer, for the bytes up to there on their own.
            if (m_spent + length > 2 * (at + 8 + length) + kSpareBudget)
                return -1;
            m_spent += length;
            if (isWhole(at))
                return at;
        }
        return -1;
    }

    /** Takes the record at `at`: its end, or -1 when it is not whole (whole: false) or does not fit. */
    qsizetype take(qsizetype at, bool& whole) {
        using journal::RecordType;
        whole = isWhole(at);
        if (!whole)
            return -1;
        JournalReplay& r = m_r;
        const qsizetype length = lengthAt(at);
        const char* body = m_bytes.constData() + at + 8;
        const auto type = static_cast<RecordType>(static_cast<unsigned char>(body[0]));
        const char* p = body + 1;
        const qsizetype n = length - 1;
        // Each record is read whole into its own values and taken only when all of it is right: a
        // record that is not one of its type (a payload too short or of an odd length, a reason
        // no version wrote) is damage at that record and leaves what came before as it was.
        bool ok = false;
        if (type == RecordType::Begin && !m_begun && n >= 12) {
            const auto dateUnits = static_cast<qsizetype>(getU(p + 8, 4));
            QString date;
            QString path;
            if (dateUnits <= (n - 12) / 2 && units(p + 12, 2 * dateUnits, date) &&
                units(p + 12 + 2 * dateUnits, n - 12 - 2 * dateUnits, path)) {
                r.pid = getU(p, 8);
                r.logDate = std::move(date);
                r.logPath = std::move(path);
                ok = m_begun = true;
            }
        } else if (type == RecordType::Snapshot && m_begun) {
            QString text;
            if (units(p, n, text)) {
                r.text = std::move(text);
                r.changedAtMs = m_time;
                r.stopped = false; // the whole text again, every change up to here in it
                ok = m_snapshot = true;
            }
        } else if (type == RecordType::Edit && m_snapshot && n >= 16) {
            const std::uint64_t position = getU(p, 8);
            const std::uint64_t removed = getU(p + 8, 8);
            QString added;
            const auto size = static_cast<std::uint64_t>(r.text.size());
            // An edit that does not fit the text is damage, never a guess.
            if (position <= size && removed <= size - position && units(p + 16, n - 16, added)) {
                r.text.replace(static_cast<qsizetype>(position), static_cast<qsizetype>(removed), added);
                r.changedAtMs = m_time;
                ok = true;
            }
        } else if (type == RecordType::PathChange && m_begun) {
            QString path;
            if (units(p, n, path)) {
                r.logPath = std::move(path);
                ok = true;
            }
        } else if (type == RecordType::End && m_begun && n == 0) {
            ok = r.ended = true;
        } else if (type == RecordType::LogRead && m_begun && n >= 13) {
            FileDigest read;
            read.read = p[0] != 0;
            read.size = static_cast<qint64>(getU(p + 1, 8));
            read.crc = static_cast<std::uint32_t>(getU(p + 9, 4));
            QString path;
            if (units(p + 13, n - 13, path)) {
                r.logRead = read;
                r.logReadPath = std::move(path);
                ok = true;
            }
        } else if (type == RecordType::Time && m_begun && n == 8) {
            m_time = static_cast<qint64>(getU(p, 8));
            ok = true;
        } else if (type == RecordType::Stopped && m_snapshot && n == 0) {
            ok = r.stopped = true;
        } else if (type == RecordType::Kept && m_begun && n == 1 && journal::isKeptReason(p[0])) {
            r.kept = static_cast<journal::KeptReason>(static_cast<unsigned char>(p[0]));
            ok = true;
        }
        return ok ? at + 8 + length : -1;
    }

    const QByteArray& m_bytes;
    JournalReplay m_r;
    bool m_begun = false;
    bool m_snapshot = false;
    qint64 m_time = 0;
    qsizetype m_spent = 0; // bytes checksummed in the search for snapshots
    static constexpr qsizetype kSpareBudget = 64 << 10;
};

} // namespace

FileDigest digestOf(const QByteArray& bytes) {
    return FileDigest{true, bytes.size(), journal::crc32(bytes.constData(), bytes.size())};
}

JournalReplay replayJournal(const QByteArray& bytes) {
    return Replay(bytes).run();
}

} // namespace parlevo
