#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace parlevo {

/**
 * The recovery journal's bytes: a magic, then records of
 *   u32 length | u32 CRC-32 | u8 type | payload      (little-endian; length counts type + payload,
 *                                                      the CRC covers the same bytes)
 * Texts are raw UTF-16 code units, so every character of the log view (the ones that stand for
 * bytes CP932 cannot read included) comes back as it was. A journal holds a begin record, a
 * snapshot of the whole text, then one record per change.
 */
namespace journal {

inline constexpr char kMagic[] = "PLVJRNL1";
inline constexpr qsizetype kMagicSize = 8;

enum class RecordType : std::uint8_t {
    Begin = 1,      // u64 process id, u32 length + LogDate, LogPath
    Snapshot = 2,   // the whole text
    Edit = 3,       // u64 position, u64 removed, the added text
    PathChange = 4, // the new LogPath
    End = 5,        // the run closed cleanly
};

/** CRC-32 (the polynomial of zlib and PNG). */
std::uint32_t crc32(const char* data, qsizetype size, std::uint32_t crc = 0);

QByteArray beginRecord(std::uint64_t pid, const QString& logDate, const QString& logPath);
QByteArray snapshotRecord(QStringView text);
QByteArray editRecord(qsizetype position, qsizetype removed, QStringView added);
QByteArray pathChangeRecord(const QString& logPath);
QByteArray endRecord();

} // namespace journal

/** What a journal's bytes rebuild. */
struct JournalReplay {
    /** A begin record and a snapshot were read: text and logPath are a run's log. */
    bool usable = false;
    /** The run ended with a clean close. */
    bool ended = false;
    /** Reading stopped before the end of the bytes (a torn or damaged record, or one that does not fit the
     * text). */
    bool damaged = false;
    std::uint64_t pid = 0;
    QString logDate;
    QString logPath;
    QString text;
    /** Records taken, and the bytes they fill with the magic (where a damaged journal stops being whole). */
    qsizetype records = 0;
    qsizetype validBytes = 0;
};

/** Rebuilds a run's text from a journal's bytes, up to the first record that is not whole. */
JournalReplay replayJournal(const QByteArray& bytes);

} // namespace parlevo
