/*
 * Pins down the byte layout of the recovery journal and how replay rebuilds a log from it, using
 * byte arrays in memory only. The helpers join the magic, a begin record and a snapshot into a
 * valid start; the replay tests append good or spoiled records and check what replayJournal
 * reports. Edits apply in file order, so each position refers to the text left by the records
 * before it. A bad record ends the replay, and what came before it still counts once a begin and a
 * snapshot have been read.
 */
#include "storage/JournalFormat.h"

#include <QString>
#include <gtest/gtest.h>

using namespace parlevo;
using namespace parlevo::journal;

namespace {

QByteArray header() {
    return QByteArray(kMagic, kMagicSize);
}

/** A record around a body (type and payload), with the right length and checksum. */
QByteArray rawRecord(const QByteArray& body) {
    // The length counts the type byte and the payload, not the eight bytes of length and checksum
    // in front of them.
    const auto length = static_cast<std::uint32_t>(body.size());
    const std::uint32_t crc = crc32(body.constData(), body.size());
    return QByteArray(reinterpret_cast<const char*>(&length), 4) +
           QByteArray(reinterpret_cast<const char*>(&crc), 4) + body;
}

/** A journal that begins a run on 3 January 2025 with this text. */
QByteArray begun(const QString& text) {
    // Replay needs this order: the begin record names the run and its log, then the snapshot gives
    // the text that later edits change.
    return header() + beginRecord(4242, "20250103", "/app/log/20250103.txt") + snapshotRecord(text);
}

TEST(JournalFormat, Crc32OfKnownInputs) {
    // The check values of CRC-32 (ISO-HDLC), as zlib and PNG compute them.
    EXPECT_EQ(crc32("", 0), 0x00000000u);
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    // Fed in pieces (the 8-byte steps and the tail) it comes out the same.
    EXPECT_EQ(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
}

TEST(JournalFormat, ARecordIsLengthChecksumTypePayload) {
    const QByteArray r = editRecord(2, 1, u"あ");
    // length 1 + 16 + 2 = 19, type 3, position 2, removed 1, U+3042 as 42 30.
    ASSERT_EQ(r.size(), 8 + 19);
    EXPECT_EQ(r.left(4), QByteArray("\x13\0\0\0", 4));
    // The size 19 is passed because the bytes contain zeros, at which a plain C string would end:
    // 1 for the type, 8 for the position, 8 for the removed count, 2 for the one UTF-16 unit.
    EXPECT_EQ(r.mid(8), QByteArray("\x03"
                                   "\x02\0\0\0\0\0\0\0"
                                   "\x01\0\0\0\0\0\0\0"
                                   "\x42\x30",
                                   19));
    // The checksum starts at offset 8, so it covers type and payload but not the length field.
    const std::uint32_t crc = crc32(r.constData() + 8, 19);
    EXPECT_EQ(r.mid(4, 4), QByteArray(reinterpret_cast<const char*>(&crc), 4)); // little-endian host
}

TEST(JournalFormat, ReplayRebuildsTheTextThePathAndTheRun) {
    // The low surrogate comes before the high one, so the two never form a valid pair and must
    // survive as raw 16-bit units.
    const QString lone = QString(QChar(0xDC81)) + QChar(0xD83D); // a byte mark and a lone surrogate
    // Step by step the text becomes "ab\r\ncd\r\n", "Ab\r\ncd\r\n", "Abcd\r\n", and last "Ab", the
    // two lone units, "cd\r\n".
    QByteArray j = begun("ab\r\n");
    j += editRecord(4, 0, u"cd\r\n"); // post
    j += editRecord(0, 1, u"A");      // hand edit at the start
    j += editRecord(2, 2, QString()); // a line break taken out
    j += editRecord(2, 0, lone);      // characters no encoding holds
    j += pathChangeRecord("/app/log/20250103.html");
    const JournalReplay r = replayJournal(j);
    EXPECT_TRUE(r.usable);
    EXPECT_FALSE(r.damaged);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.pid, 4242u);
    EXPECT_EQ(r.logDate, "20250103");
    EXPECT_EQ(r.logPath, "/app/log/20250103.html");
    EXPECT_EQ(r.text, "Ab" + lone + "cd\r\n");
    // Begin, snapshot, four edits and the path change; the magic is not a record, though
    // validBytes includes it.
    EXPECT_EQ(r.records, 7);
    EXPECT_EQ(r.validBytes, j.size());
    EXPECT_TRUE(replayJournal(j + endRecord()).ended);
}

TEST(JournalFormat, ATornOrDamagedLastRecordIsDroppedAndTheRestKept) {
    const QByteArray whole = begun("ab") + editRecord(2, 0, u"cd");
    // Sound by itself: the text before it is "abcd", so position 4 is the end. Only the spoiling
    // in each case makes replay refuse it.
    const QByteArray last = editRecord(4, 0, u"ef");
    const qsizetype lastAt = whole.size();
    // The last three cases carry correct checksums, so the contents must be checked too: position
    // 5 lies past the four characters, 3 + 2 runs past them, and a UTF-16 path cannot have one
    // byte. Eight zero bytes even pass as an empty body with its right checksum, since the CRC of
    // nothing is 0, so a zero length has to be refused as such.
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"torn in the header", whole + last.left(5)},
        {"torn in the payload", whole + last.left(last.size() - 1)},
        {"a payload bit flipped", whole + QByteArray(last).replace(last.size() - 1, 1, "\x66")},
        {"a checksum bit flipped", whole + QByteArray(last).replace(4, 1, QByteArray(1, last[4] ^ 1))},
        {"a length past the end", whole + QByteArray(last).replace(0, 1, "\x7f")},
        {"a zero length", whole + QByteArray(8, '\0') + "x"},
        {"an edit past the text", whole + editRecord(5, 0, u"zz")},
        {"an edit removing past the end", whole + editRecord(3, 2, u"zz")},
        {"a path of an odd number of bytes", whole + rawRecord(QByteArray("\x04\x61", 2))},
    };
    for (const Case& c : cases) {
        const JournalReplay r = replayJournal(c.bytes);
        EXPECT_TRUE(r.usable) << c.what;
        EXPECT_TRUE(r.damaged) << c.what;
        EXPECT_EQ(r.text, "abcd") << c.what;
        EXPECT_EQ(r.logPath, "/app/log/20250103.txt") << c.what;
        // The valid part ends where the bad record starts, not somewhere inside it.
        EXPECT_EQ(r.validBytes, lastAt) << c.what;
    }
}

TEST(JournalFormat, WithoutABeginAndASnapshotNothingIsUsable) {
    const QByteArray begin = beginRecord(1, "20250103", "/p");
    // A journal that just stops at a record boundary, or is empty, is unusable but not damaged;
    // wrong bytes, a wrong order or a torn record make it both.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"another file", QByteArray("\"2.0\",\"sample.dat\"\r\n"), true},
        {"only the magic", header(), false},
        {"begin without snapshot", header() + begin, false},
        {"snapshot before begin", header() + snapshotRecord(u"x") + begin, true},
        {"a second begin", header() + begin + begin + snapshotRecord(u"x"), true},
        {"torn snapshot", header() + begin + snapshotRecord(u"xyz").chopped(1), true},
    };
    for (const Case& c : cases) {
        const JournalReplay r = replayJournal(c.bytes);
        EXPECT_FALSE(r.usable) << c.what;
        EXPECT_EQ(r.damaged, c.damaged) << c.what;
    }
}

} // namespace
