#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace parlevo {

/** A file's bytes as a run read them: their number and CRC-32; none when no file was read. */
struct FileDigest {
    bool read = false;
    qint64 size = 0;
    std::uint32_t crc = 0;
    bool operator==(const FileDigest&) const = default;
};
FileDigest digestOf(const QByteArray& bytes);

/**
 * The recovery journal's bytes: a magic, then records of
 *   u32 length | u32 CRC-32 | u8 type | payload      (little-endian; length counts type + payload,
 *                                                      the CRC covers the same bytes)
 * Texts are raw UTF-16 code units, so every character of the log view (the ones that stand for
 * bytes CP932 cannot read included) comes back as it was. A journal holds a begin record, what
 * the run read of its log, a snapshot of the whole text, then one record per change, with the
 * time before the changes of each new minute. A reader takes the types it knows of old: a
 * journal without the later ones (log read, time, kept, stopped) restores as before.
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
    LogRead = 6,    // u8 read, u64 size, u32 CRC-32, the path: the log file as the run read it at start
    Time = 7,       // i64 milliseconds since 1970 (UTC): when the snapshot or changes that follow were made
    Kept = 8,       // u8 KeptReason: the run's close left the log unwritten and kept the journal
    Stopped = 9,    // the journal could not take a change: the changes after it are not in it
};

/** Why a close kept the journal instead of writing the log. */
enum class KeptReason : std::uint8_t {
    LogUnwritten = 1, // the log file could not be written and the user ended the run all the same
    LogDeleted = 2,   // the log was deleted and the close asked nobody whether to write it again
};

/** CRC-32 (the polynomial of zlib and PNG). */
std::uint32_t crc32(const char* data, qsizetype size, std::uint32_t crc = 0);
/** The CRC-32 of two texts one after the other, from the CRC-32 of each and the second's size. */
std::uint32_t crc32Combine(std::uint32_t first, std::uint32_t second, qint64 secondSize);

QByteArray beginRecord(std::uint64_t pid, const QString& logDate, const QString& logPath);
QByteArray snapshotRecord(QStringView text);

/**
 * A snapshot record of `units` UTF-16 units made a piece at a time, for a text too large to
 * build whole: head() then the bytes add() gives for every piece, in order, are the bytes of
 * snapshotRecord(); the head's check holds once all the units have gone through add().
 */
class SnapshotRecordWriter {
public:
    explicit SnapshotRecordWriter(qsizetype units);
    /** The record's first bytes (its length, its check, its type). */
    QByteArray head() const;
    /** Appends the bytes of the next units to out. */
    void add(QStringView units, QByteArray& out);
    /** The whole record's size in bytes. */
    qsizetype size() const { return 9 + 2 * m_units; }
    /** All the units promised have gone through add(), no more. */
    bool complete() const { return m_added == m_units; }

private:
    qsizetype m_units;
    qsizetype m_added = 0;
    std::uint32_t m_crc;
};
QByteArray editRecord(qsizetype position, qsizetype removed, QStringView added);
QByteArray pathChangeRecord(const QString& logPath);
QByteArray endRecord();
QByteArray logReadRecord(const QString& logPath, const FileDigest& read);
QByteArray timeRecord(qint64 msecsSinceEpoch);
QByteArray keptRecord(KeptReason why);
QByteArray stoppedRecord();
/** A kept record's byte names a reason this version knows. */
bool isKeptReason(char byte);

} // namespace journal

/** What a journal's bytes rebuild. */
struct JournalReplay {
    /** A begin record and a snapshot were read: text and logPath are a run's log. */
    bool usable = false;
    /** The run ended with a clean close. */
    bool ended = false;
    /** Some bytes were not taken (a torn or damaged record, or one that does not fit the text). */
    bool damaged = false;
    /** The replay stopped before the end of the bytes: the run's last changes are not in text. */
    bool partial = false;
    /** The bytes hold no record at all: none, a part of the magic, or the magic alone. */
    bool blank = false;
    std::uint64_t pid = 0;
    QString logDate;
    QString logPath;
    QString text;
    /** The time of the last snapshot or change taken into text; 0 when no time was recorded. */
    qint64 changedAtMs = 0;
    /** What the run read of the log file at logReadPath when it started, if recorded. */
    std::optional<FileDigest> logRead;
    QString logReadPath;
    /** Set when the run's close kept the journal on purpose. */
    std::optional<journal::KeptReason> kept;
    /**
     * The run's journal could not take a change (a full disk, a file-size limit): the changes
     * after the last one in text are not in it, though every record is whole.
     */
    bool stopped = false;
    /** Records taken, and where the last of them ends (the magic included). */
    qsizetype records = 0;
    qsizetype validBytes = 0;
};

/**
 * Rebuilds a run's text from a journal's bytes. At a record that is not whole (or does not fit
 * the text) after the first snapshot, the replay goes on from the next whole snapshot record
 * found after it, if any; otherwise it stops there. Damage before the first snapshot leaves
 * nothing usable. The search for a snapshot checks at most about twice the bytes, so a damaged
 * journal of any size costs a bounded multiple of an intact one.
 */
JournalReplay replayJournal(const QByteArray& bytes);

} // namespace parlevo
