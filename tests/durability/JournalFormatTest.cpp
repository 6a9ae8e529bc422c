/*
 * Pins down the bytes of the journal and what replayJournal makes of them. The tests join the
 * magic and whole records into journals, then cut, flip, zero or forge bytes and compare the
 * replay's report. A usable text needs a begin record and then a snapshot; edits apply in order to
 * the text so far. At damage the replay keeps the text it had and goes on only from a later whole
 * snapshot. SixEdits pairs a run's records with the text expected after each, so the outcome of
 * damage can be looked up by index.
 */
#include "durability/JournalFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace parlevo;
using namespace parlevo::journal;

namespace {

QByteArray header() {
    return QByteArray(kMagic, kMagicSize);
}

/** A record around a body (type and payload), with the right length and checksum. */
QByteArray rawRecord(const QByteArray& body) {
    // The length counts the body, type byte included, but not the eight bytes of length and
    // checksum: the body 04 61 gets length 2 and makes a record of 10 bytes. Both numbers are
    // copied as they lie in memory, which matches the format on a little-endian host. Since both
    // are right, a replay that turns such a record down must do so for its body.
    const auto length = static_cast<std::uint32_t>(body.size());
    const std::uint32_t crc = crc32(body.constData(), body.size());
    return QByteArray(reinterpret_cast<const char*>(&length), 4) +
           QByteArray(reinterpret_cast<const char*>(&crc), 4) + body;
}

/** Bytes as the UTF-16 units a record's text would hold them in. */
QString unitsOf(const QByteArray& even) {
    // Each pair of bytes gives one unit, low byte first, so 42 30 becomes U+3042. The casts to
    // unsigned char keep a byte of 0x80 or more from being sign-extended over the other half. A
    // last byte without a partner is dropped, so a caller has to pad to an even size.
    QString t;
    for (qsizetype i = 0; i + 1 < even.size(); i += 2)
        t += QChar(
            char16_t(static_cast<unsigned char>(even[i]) | (static_cast<unsigned char>(even[i + 1]) << 8)));
    return t;
}

/** A journal that begins a run on 3 January 2025 with this text. */
QByteArray begun(const QString& text) {
    // The begin must stand before the snapshot, or the replay finds nothing usable. The snapshot
    // sets the text in which later edits count their positions.
    return header() + beginRecord(4242, "20250103", "/app/log/20250103.txt") + snapshotRecord(text);
}

// The optional third argument is the checksum of the bytes that came before, which is how "1234"
// and then "56789" reach the value of "123456789". Without it the sum starts afresh, and no bytes
// at all give 0.
TEST(JournalFormat, Crc32OfKnownInputs) {
    // The check values of CRC-32 (ISO-HDLC), as zlib and PNG compute them.
    EXPECT_EQ(crc32("", 0), 0x00000000u);
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    // Fed in pieces (the 8-byte steps and the tail) it comes out the same.
    EXPECT_EQ(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
}

TEST(JournalFormat, ARecordIsLengthChecksumTypePayload) {
    // The arguments are the position, the number of units removed and the text put in. Both
    // numbers take eight bytes and the text two bytes a unit.
    const QByteArray r = editRecord(2, 1, u"あ");
    // length 1 + 16 + 2 = 19, type 3, position 2, removed 1, U+3042 as 42 30.
    ASSERT_EQ(r.size(), 8 + 19);
    // The sizes are spelled out because the literals contain NUL bytes, and a plain conversion
    // from a C string would stop at the first one.
    EXPECT_EQ(r.left(4), QByteArray("\x13\0\0\0", 4));
    EXPECT_EQ(r.mid(8), QByteArray("\x03"
                                   "\x02\0\0\0\0\0\0\0"
                                   "\x01\0\0\0\0\0\0\0"
                                   "\x42\x30",
                                   19));
    const std::uint32_t crc = crc32(r.constData() + 8, 19);
    EXPECT_EQ(r.mid(4, 4), QByteArray(reinterpret_cast<const char*>(&crc), 4)); // little-endian host
}

// A snapshot written in pieces is byte for byte the one built whole, however it is cut.
TEST(JournalFormat, ASnapshotMadeInPiecesIsTheOneMadeWhole) {
    // The text is 5010 units long and mixes line breaks, a lone surrogate and a surrogate pair, so
    // a writer that normalised or re-encoded a piece would be found out. The cut at 3, for one,
    // parts the first CR from its LF.
    const QString text = QStringLiteral("ab\r\nあ\r") + QChar(0xDC80) + QStringLiteral("😀\n") +
                         QString(5000, QLatin1Char('x'));
    const struct {
        const char* what;
        QList<qsizetype> cuts; // where the pieces end
    } cases[] = {
        {"whole", {text.size()}},
        {"empty pieces among them", {0, 0, 3, 3, text.size()}},
        {"a unit at a time at the start", {1, 2, 3, 4, 5, 6, 7, 8, text.size()}},
        {"inside a surrogate pair", {9, text.size()}},
        {"uneven", {7, 1000, 4999, text.size()}},
    };
    for (const auto& c : cases) {
        // The writer is told the number of units beforehand, and complete() later compares that
        // promise with what was added.
        SnapshotRecordWriter writer(text.size());
        QByteArray payload;
        qsizetype from = 0;
        for (qsizetype to : c.cuts) {
            // Two equal cuts in a row give an empty piece: with 0, 0, 3, 3 the second and fourth
            // pieces hold nothing. Each call appends its bytes to payload, so the pieces must come
            // in order.
            writer.add(QStringView(text).mid(from, to - from), payload);
            from = to;
        }
        EXPECT_TRUE(writer.complete()) << c.what;
        EXPECT_EQ(writer.size(), snapshotRecord(text).size()) << c.what;
        // The head holds the checksum over the payload, so it is taken only after the last piece
        // has been added.
        EXPECT_EQ(writer.head() + payload, snapshotRecord(text)) << c.what;
    }
    // With no units there is nothing to add, and the head alone is the whole record, type byte
    // included.
    SnapshotRecordWriter empty(0);
    EXPECT_EQ(empty.head(), snapshotRecord(QString()));
    SnapshotRecordWriter shortOne(3);
    QByteArray out;
    shortOne.add(u"ab", out);
    EXPECT_FALSE(shortOne.complete()) << "fewer units than it was to hold";
}

TEST(JournalFormat, ReplayRebuildsTheTextThePathAndTheRun) {
    // The low half stands before the high half, so the two do not join into a pair and each must
    // survive by itself.
    const QString lone = QString(QChar(0xDC81)) + QChar(0xD83D); // a byte mark and a lone surrogate
    // Each position counts in the text as the edits before it left it. The text grows to ab CR LF
    // cd CR LF, its first letter becomes A, the two units at 2 (the first line break) go, and the
    // lone surrogates take their place at 2, between Ab and cd.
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
    // One begin, one snapshot, four edits and one path change. The magic is no record and is not
    // counted here, though validBytes does include it.
    EXPECT_EQ(r.records, 7);
    EXPECT_EQ(r.validBytes, j.size());
    EXPECT_TRUE(replayJournal(j + endRecord()).ended);
}

TEST(JournalFormat, ATornOrDamagedLastRecordIsDroppedAndTheRestKept) {
    const QByteArray whole = begun("ab") + editRecord(2, 0, u"cd");
    const QByteArray last = editRecord(4, 0, u"ef");
    const qsizetype lastAt = whole.size();
    // The appended edit has a body of 21 bytes, so a length of 0x7f (127) runs past the end. Eight
    // zero bytes are a trap: the checksum of an empty body is 0 and so matches, and only the
    // length itself can give them away. The last three cases have a right length and checksum but
    // cannot be applied: with four units of text, inserting at 5 or removing 2 from 3 on reaches
    // beyond the end.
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
        // The valid part stops where the bad record begins, so cutting the journal there loses
        // that record and nothing before it.
        EXPECT_EQ(r.validBytes, lastAt) << c.what;
    }
}

TEST(JournalFormat, WithoutABeginAndASnapshotNothingIsUsable) {
    const QByteArray begin = beginRecord(1, "20250103", "/p");
    // The damaged flag tells two kinds of unusable journal apart. One that merely stops after the
    // magic or after a whole begin is unfinished but not damaged; foreign bytes, records in the
    // wrong order and a torn snapshot are damage.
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

// A run of the present writer: begin, what it read, a time before the snapshot, then six edits
// each in a minute of its own (so each has its time record before it).
struct SixEdits {
    static constexpr qint64 kStart = 1735894800000; // 2025-01-03 09:00 UTC
    static qint64 minute(int i) { return kStart + 60000 * i; }
    QList<QByteArray> records;
    QStringList texts; // the text after records[i] was taken
    // Records 0 to 3 are the begin, the log read, the time and the snapshot. Edit i has its time
    // at 2i + 2 and itself at 2i + 3, so edit 6 is record 15, the last. The tests that damage a
    // record by its index rely on this layout.
    SixEdits() {
        add(beginRecord(7, "20250103", "/app/log/20250103.txt"), {});
        add(logReadRecord("/app/log/20250103.txt", FileDigest{true, 5, 0x1234}), {});
        add(timeRecord(minute(0)), {});
        add(snapshotRecord(u"head\r\n"), "head\r\n");
        for (int i = 1; i <= 6; ++i) {
            add(timeRecord(minute(i)), texts.back());
            const QString post = QString("post %1\r\n").arg(i);
            // Every post goes in at the very end of the text so far: post 1 at 6, after the head
            // line, and post 2 at 14, since post 1 is 8 units long. A position therefore fits only
            // when all the edits before it were taken.
            add(editRecord(texts.back().size(), 0, post), texts.back() + post);
        }
    }
    // Both lists grow together, so that an index means the same record in each. A record that
    // leaves the text alone repeats the text before it.
    void add(const QByteArray& r, const QString& text) {
        records << r;
        texts << text;
    }
    // The magic is put in front only when starting at record 0. Started later, the result is no
    // journal but a bare tail, which serves to measure where a record begins.
    QByteArray bytes(qsizetype from = 0) const {
        QByteArray b = from == 0 ? header() : QByteArray();
        for (qsizetype i = from; i < records.size(); ++i)
            b += records[i];
        return b;
    }
    // The two kinds of damage test different things. A flipped last byte breaks the checksum but
    // leaves the length right, so the next record can still be found by it; a zeroed length takes
    // that away, and the reader has to find its way by other means.
    QByteArray damagedAt(qsizetype k, bool zeroLength) const {
        QByteArray b = header();
        for (qsizetype i = 0; i < records.size(); ++i) {
            QByteArray r = records[i];
            if (i == k && zeroLength)
                r.replace(0, 4, QByteArray(4, '\0'));
            else if (i == k)
                r[r.size() - 1] = char(r[r.size() - 1] ^ 0x20); // one payload byte
            b += r;
        }
        return b;
    }
};

TEST(JournalFormat, TheNewRecordsComeBackAndAnOlderJournalStillRestores) {
    const SixEdits run;
    const JournalReplay r = replayJournal(run.bytes());
    EXPECT_TRUE(r.usable);
    EXPECT_FALSE(r.damaged);
    EXPECT_FALSE(r.partial);
    EXPECT_EQ(r.text, run.texts.back());
    EXPECT_EQ(r.changedAtMs, SixEdits::minute(6));
    ASSERT_TRUE(r.logRead.has_value());
    EXPECT_EQ(*r.logRead, (FileDigest{true, 5, 0x1234}));
    EXPECT_EQ(r.logReadPath, "/app/log/20250103.txt");
    EXPECT_FALSE(r.kept.has_value());
    EXPECT_EQ(replayJournal(run.bytes() + keptRecord(KeptReason::LogUnwritten)).kept,
              KeptReason::LogUnwritten);
    EXPECT_EQ(replayJournal(run.bytes() + keptRecord(KeptReason::LogDeleted)).kept, KeptReason::LogDeleted);
    EXPECT_FALSE(r.stopped);
    // A stopped record does not end the replay: the kept record behind it is still read, and
    // neither of them touches the text or counts as damage.
    const JournalReplay stopped =
        replayJournal(run.bytes() + stoppedRecord() + keptRecord(KeptReason::LogUnwritten));
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.damaged);
    EXPECT_EQ(stopped.text, run.texts.back());
    EXPECT_EQ(stopped.kept, KeptReason::LogUnwritten);
    // For these nine bytes the digest holds their number, 9, and their CRC-32.
    EXPECT_EQ(digestOf("123456789"), (FileDigest{true, 9, 0xCBF43926u}));

    // Bytes of an earlier version: only begin, snapshot, edits, path change.
    const JournalReplay old = replayJournal(begun("ab") + editRecord(2, 0, u"cd"));
    EXPECT_TRUE(old.usable);
    EXPECT_FALSE(old.damaged);
    EXPECT_EQ(old.text, "abcd");
    EXPECT_EQ(old.changedAtMs, 0) << "no time recorded";
    EXPECT_FALSE(old.logRead.has_value());
}

TEST(JournalFormat, DamageAtEachRecordKeepsWhatCameBeforeAndSaysWhen) {
    const SixEdits run;
    for (bool zeroLength : {false, true}) {
        for (qsizetype k = 0; k < run.records.size(); ++k) {
            const JournalReplay r = replayJournal(run.damagedAt(k, zeroLength));
            const std::string what =
                "record " + std::to_string(k) + (zeroLength ? " length zeroed" : " flipped");
            EXPECT_TRUE(r.damaged) << what;
            EXPECT_TRUE(r.partial) << what;
            // Damage to records 0 to 2 leaves the journal unusable even though the snapshot behind
            // them is whole: the replay takes up a later snapshot only when it already had a text.
            if (k <= 3) { // the begin, the read, the time and the snapshot: no text to begin with
                EXPECT_FALSE(r.usable) << what;
                continue;
            }
            ASSERT_TRUE(r.usable) << what;
            // Nothing after the damage is taken, whole or not. With k = 7, edit 2 is lost and the
            // text is the head line and post 1. The time of minute 2 in record 6 was read, but the
            // change it belongs to was not taken, so the last change stays at minute 1, from (7 -
            // 4) / 2.
            EXPECT_EQ(r.text, run.texts[k - 1]) << what;
            // The whole run less its tail from record k on is the offset at which record k begins.
            EXPECT_EQ(r.validBytes, run.bytes().size() - run.bytes(k).size()) << what;
            // Record 2i+2 is the time before edit i, 2i+3 the edit; the last change taken is edit
            // (k-4)/2, or the snapshot (minute 0).
            EXPECT_EQ(r.changedAtMs, SixEdits::minute(int((k - 4) / 2))) << what;
        }
    }
}

TEST(JournalFormat, AfterDamageTheReplayGoesOnFromTheNextWholeSnapshot) {
    const SixEdits run;
    const QString later = run.texts.back() + "more\r\n";
    // Damage stays reported in each case, but partial is false once a later snapshot has made good
    // the loss and nothing after it fails. In the last case the misfitting edit carries the bytes
    // of a valid snapshot of z: a search that went into the record instead of stepping over it
    // would restore z. That snapshot is 11 bytes long, and the added NUL makes it even for
    // unitsOf.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
        bool partial;
    } cases[] = {
        {"a snapshot after the damage, then edits",
         run.damagedAt(7, false) + snapshotRecord(later) + editRecord(later.size(), 0, u"x"), later + "x",
         false},
        {"damage after that snapshot too",
         run.damagedAt(7, true) + snapshotRecord(later) + editRecord(later.size(), 0, u"x") +
             editRecord(0, 0, u"y").chopped(1),
         later + "x", true},
        {"a torn snapshot is no place to go on from",
         run.damagedAt(7, false) + snapshotRecord(later).chopped(2), run.texts[6], true},
        {"a whole record that does not fit is passed over whole, with the snapshot its text holds",
         run.bytes() + editRecord(9999, 0, unitsOf(snapshotRecord(u"z") + '\0')), run.texts.back(), true},
    };
    for (const Case& c : cases) {
        const JournalReplay r = replayJournal(c.bytes);
        EXPECT_TRUE(r.usable) << c.what;
        EXPECT_TRUE(r.damaged) << c.what;
        EXPECT_EQ(r.partial, c.partial) << c.what;
        EXPECT_EQ(r.text, c.text) << c.what;
        // What was taken replays the same on its own.
        EXPECT_EQ(replayJournal(c.bytes.left(r.validBytes)).text, c.text) << c.what;
    }
}

// A record whose length and check are right but whose payload is not one of its type (the kind
// the fuzzer finds) is damage at that record: what came before it comes back, as after a flipped byte.
TEST(JournalFormat, AWholeRecordThatIsMalformedIsDamageThere) {
    const SixEdits run;
    const auto body = [](RecordType type, const QByteArray& payload) {
        return rawRecord(QByteArray(1, char(type)) + payload);
    };
    // The sizes sit just beside the valid ones: an edit needs 16 bytes before its text, a time
    // exactly 8, a kept exactly one known reason, an end or a stopped none. Texts and paths must
    // be an even number of bytes. Types without a meaning are damage too and are not skipped.
    struct Case {
        const char* what;
        QByteArray record;
    } cases[] = {
        {"a snapshot of 3 bytes", body(RecordType::Snapshot, "abc")},
        {"a snapshot of 1 byte", body(RecordType::Snapshot, "a")},
        {"an edit of 15 bytes", body(RecordType::Edit, QByteArray(15, '\0'))},
        {"an edit whose text is 3 bytes", body(RecordType::Edit, QByteArray(16, '\0') + "abc")},
        {"a path change of 3 bytes", body(RecordType::PathChange, "abc")},
        {"a log read of 12 bytes", body(RecordType::LogRead, QByteArray(12, '\0'))},
        {"a log read whose path is 1 byte", body(RecordType::LogRead, QByteArray(13, '\0') + "a")},
        {"a time of 7 bytes", body(RecordType::Time, QByteArray(7, '\0'))},
        {"a time of 9 bytes", body(RecordType::Time, QByteArray(9, '\0'))},
        {"a kept without its reason", body(RecordType::Kept, {})},
        {"a kept of 2 bytes", body(RecordType::Kept, QByteArray("\x01\x01", 2))},
        {"a kept of no known reason", body(RecordType::Kept, QByteArray("\x00", 1))},
        {"a kept of reason 200", body(RecordType::Kept, QByteArray("\xc8", 1))},
        {"an end with a payload", body(RecordType::End, "x")},
        {"a stopped with a payload", body(RecordType::Stopped, "x")},
        {"a second begin", beginRecord(8, "20250104", "/other/log/20250104.txt")},
        {"a begin of 11 bytes", body(RecordType::Begin, QByteArray(11, '\0'))},
        {"a begin whose date runs past it", body(RecordType::Begin, QByteArray(8, '\0') + "\x09\0\0\0abcd")},
        {"type 0", body(RecordType(0), "ab")},
        {"type 200", body(RecordType(200), "ab")},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = run.bytes() + c.record;
        const JournalReplay r = replayJournal(bytes);
        EXPECT_TRUE(r.usable) << c.what;
        EXPECT_TRUE(r.damaged) << c.what;
        EXPECT_TRUE(r.partial) << c.what;
        EXPECT_EQ(r.text, run.texts.back()) << c.what;
        // A rejected record must leave no trace in the result. The second begin carries another
        // pid, date and path, and none of them may replace those of the first.
        EXPECT_EQ(r.logPath, "/app/log/20250103.txt") << c.what;
        EXPECT_EQ(r.logDate, "20250103") << c.what;
        EXPECT_EQ(r.pid, 7u) << c.what;
        EXPECT_EQ(r.changedAtMs, SixEdits::minute(6)) << c.what;
        EXPECT_FALSE(r.kept.has_value()) << c.what;
        EXPECT_FALSE(r.ended) << c.what;
        EXPECT_EQ(r.validBytes, run.bytes().size()) << c.what;
        // What was taken replays the same on its own.
        const JournalReplay kept = replayJournal(bytes.left(r.validBytes));
        EXPECT_TRUE(kept.usable) << c.what;
        EXPECT_EQ(kept.text, r.text) << c.what;
    }
}

// Blank means that nothing but the magic, or a beginning of it, is there, as in the three-byte
// case. One byte after the magic, or bytes that depart from it, already make a journal that is not
// blank.
TEST(JournalFormat, AJournalWithNoRecordIsBlank) {
    for (const QByteArray& b : {QByteArray(), header(), header().left(3)})
        EXPECT_TRUE(replayJournal(b).blank) << b.size();
    for (const QByteArray& b :
         {header() + "x", QByteArray("PLVJRNLX"), header() + beginRecord(1, "20250103", "/p")})
        EXPECT_FALSE(replayJournal(b).blank) << b.toStdString();
}

} // namespace
