/*
 * Loads, writes and deletes the log of one fixed day in a real folder, with faults put into chosen
 * file operations. CP932 bytes become text through LoadTodayLog, or stretch by stretch on several
 * threads, and go back through WriteTodayLog or the streamed writeLogFile; the result must equal
 * what one pass over the whole gives. The KnownFiles object passed along records which files were
 * read. Failures come back as numbers such as 57, 70 or 76, and a failed write over an old file
 * must leave that file whole with no temporary file beside it.
 */
#include "formats/DailyLog.h"
#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/KnownFiles.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/StorageFixture.h"

#include <new>

using namespace parlevo;
using test::StorageFixture;

namespace {

struct DailyLog : StorageFixture {
    // The sample room's header template with %T, %Y, %M, %D and %W filled in, and the line break
    // that NewLogText adds.
    const QString header = QStringLiteral("【チャット 初心者 ルーム - 2025/01/03(金)】\r\n");
    void SetUp() override {
        StorageFixture::SetUp();
        makeSampleRoom(state);
    }
    // The raw bytes on disk, so that checks see the encoding and the line ends and not a decoded
    // text.
    QByteArray logBytes() const { return dir.read(QStringLiteral("log/20250103.txt")); }
};

TEST_F(DailyLog, NewLogIsTheExpandedHeaderAndALineBreak) {
    EXPECT_EQ(NewLogText(m), header);
    EXPECT_EQ(state.Room.HeaderTemplate, "【チャット %T ルーム - %Y/%M/%D(%W)】"); // left as it was
    // %N gives a line break inside the header; the one at the end is still added after it.
    state.Room.HeaderTemplate = QStringLiteral("%T%N%Y");
    EXPECT_EQ(NewLogText(m), "初心者\r\n2025\r\n");
}

TEST_F(DailyLog, LoadingWithoutAFileGivesTheHeader) {
    EXPECT_EQ(LoadTodayLog(m, known), header);
    // Loading only hands the header out; the file first appears with a write.
    EXPECT_FALSE(dir.exists(QStringLiteral("log/20250103.txt")));
}

TEST_F(DailyLog, LoadingMakesAMissingLogDirectory) {
    QDir(state.LogDir).removeRecursively();
    EXPECT_EQ(LoadTodayLog(m, known), header);
    EXPECT_TRUE(QFileInfo(state.LogDir).isDir());
}

TEST_F(DailyLog, LoadingGivesTheFileAsItIs) {
    dir.write(QStringLiteral("log/20250103.txt"), QByteArray());
    EXPECT_EQ(LoadTodayLog(m, known), QString()); // an empty log, without the header
    dir.write(QStringLiteral("log/20250103.txt"), test::fixture(QStringLiteral("storage/today_log.txt")));
    EXPECT_EQ(LoadTodayLog(m, known),
              header + QStringLiteral("大翔 > こんにちは(01/03 金 09:05:07)\r\n──────────\r\n"
                                      "①～～－髙\r\n")); // U+301C was stored as 0x8160
    // Loading adds no line break of its own; only writing does.
    dir.write(QStringLiteral("log/20250103.txt"), "no line break at the end");
    EXPECT_EQ(LoadTodayLog(m, known), "no line break at the end");
}

TEST_F(DailyLog, LogWithStrayBytesComesBackUnchanged) {
    const QByteArray all = test::fixture(QStringLiteral("storage/all_bytes.bin"));
    dir.write(QStringLiteral("log/20250103.txt"), all + "\r\n");
    const QString text = LoadTodayLog(m, known);
    // WriteTodayLog adds a line break, so the loaded one is taken off first; otherwise the file
    // would grow by two bytes. Bytes that are no valid CP932 must survive decoding and encoding
    // for the comparison to hold.
    EXPECT_EQ(WriteTodayLog(state, text.chopped(2), known), 0);
    EXPECT_EQ(logBytes(), all + "\r\n");
}

TEST_F(DailyLog, FileThatCannotBeOpenedOrReadGivesTheHeader) {
    dir.write(QStringLiteral("log/20250103.txt"), "old");
    struct Case {
        const char* name;
        // Loading opens the file twice, so a fault at the second opening stands for a file that
        // changes between the two.
        int failOnCall; // which opening for reading fails: 1 the probe, 2 the whole read
        int error;
    } cases[] = {
        {"refused at the probe", 1, 70}, {"refused after the probe", 2, 70}, {"gone after the probe", 2, 53}};
    for (const auto& c : cases) {
        int calls = 0;
        // Only openings for reading are counted, since && stops at any other operation. The fault
        // ends with each turn of the loop, so the cases do not add up.
        ScopedFileFault fault([&](FileOp op, const QString&) {
            return op == FileOp::OpenRead && ++calls == c.failOnCall ? c.error : 0;
        });
        EXPECT_EQ(LoadTodayLog(m, known), header) << c.name;
        // Nothing is opened again after the failure: a refused probe means no whole read, and a
        // refused read is not tried a second time.
        EXPECT_EQ(calls, c.failOnCall) << c.name;
    }
    EXPECT_EQ(logBytes(), "old");
}

TEST_F(DailyLog, TheMemoryAShownLogTakesGrowsWithItsLengthWhateverItsLineEnds) {
    // About a million characters, once as a single line and then as a million lines, must give the
    // same estimate.
    const qsizetype n = 1 << 20;
    const qint64 plain = shownLogBytes(QString(n, QLatin1Char('a')));
    EXPECT_EQ(shownLogBytes(QString(n, QLatin1Char('\r'))), plain) << "a line each: the view holds a window";
    EXPECT_EQ(shownLogBytes(QString(n, QChar(0x2029))), plain);
    // Two bytes a character for each of the three copies, about 6 MB here.
    EXPECT_GE(plain, qint64(n) * 6) << "the kept text, the text built whole and encoded to be written";
    EXPECT_GT(shownLogBytes(QString(2 * n, QLatin1Char('a'))), plain);
}

// A log the view could not hold under the memory there is counts as unreadable: the header,
// nothing recorded as read (so the close does not replace it unasked). 128 MB fit to be read and
// decoded under the limit, not to be kept and written too.
TEST_F(DailyLog, ALogTooLargeForTheMemoryThereIsGivesTheHeader) {
    if (!test::kAddressSpaceLimitWorks)
        GTEST_SKIP() << "the sanitizer build holds no address space to spare";
    // One byte each on disk and two as UTF-16: 128 MB and 256 MB, 384 MB together, within the
    // limit of 1024 MB set below.
    const QByteArray bareCr(128 << 20, '\r');
    // This style starts the test program afresh for the child instead of going on from a bare
    // fork, which matters when other threads may be running. The memory limit then holds in the
    // child only.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 2 the limit could not be set, 3 the small log did not
    // load under it, 4 the large one was not refused, 5 the file was changed. Loading the small
    // log first shows that the header given later is due to the size.
    EXPECT_EXIT(
        {
            if (!test::limitAddressSpaceTo(qint64(1) << 30))
                std::_Exit(2);
            dir.write(QStringLiteral("log/20250103.txt"), "small\r\n");
            KnownFiles known;
            FileDigest read;
            if (LoadTodayLog(m, known, &read) != "small\r\n" || !read.read)
                std::_Exit(3);
            known = KnownFiles();
            dir.write(QStringLiteral("log/20250103.txt"), bareCr);
            if (LoadTodayLog(m, known, &read) != header || read.read || known.recorded(state.LogPath))
                std::_Exit(4);
            std::_Exit(logBytes() == bareCr ? 0 : 5); // the file stays as it was
        },
        ::testing::ExitedWithCode(0), "");
}

// A file cut into stretches at any size decodes, stretch by stretch on several threads, as the
// whole does on one: every lead byte just before a line feed and before its trail, invalid bytes,
// a CR just before the line feed and lines with no line feed at all fall at the stretches' edges.
TEST_F(DailyLog, DecodedStretchByStretchAsWhole) {
    QByteArray bytes;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Bytes from 0xA0 to 0xDF begin no two-byte character in CP932.
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        // The lead byte stands once with a line feed where its trail should be, then with 0x40,
        // the lowest trail there is. A cut between the two bytes must not turn the second into a
        // character of its own.
        bytes += char(lead);
        bytes += '\n';
        bytes += char(lead);
        bytes += '\x40';
        bytes += "\r\n";
        bytes += QByteArray::fromHex("ff8120a00d0d0a91e597c4203e2082b1");
    }
    const QString whole = fromCp932(bytes, 0);
    dir.write(QStringLiteral("log/20250103.txt"), bytes);
    // Stretches of one byte put a cut at every place in the file; the larger ones move the cuts
    // through the pattern.
    for (const qsizetype stretch : {1, 2, 3, 5, 7, 64, 4096}) {
        std::vector<QString> pieces;
        // The first function gets the number of stretches and sizes the vector before any is
        // decoded. After that each call writes only to its own index, so the threads need no lock,
        // but the vector must not be resized while they run.
        const int error = readTextInStretches(
            state.LogPath, stretch, 4, [&](std::size_t count) { pieces.resize(count); },
            [&](std::size_t i, QByteArrayView piece) { pieces[i] = fromCp932OnThisThread(piece); });
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(joinedText(pieces) == whole) << "stretches of " << stretch;
    }
    // Ends with a lead byte that has no trail, and has no line feed where a stretch could be
    // ended.
    const QByteArray oneLine =
        QByteArray::fromHex("91e597c4ff81") + QByteArray(5000, 'a') + QByteArray::fromHex("82");
    dir.write(QStringLiteral("log/20250103.txt"), oneLine);
    std::vector<QString> pieces;
    ASSERT_EQ(readTextInStretches(
                  state.LogPath, 3, 4, [&](std::size_t count) { pieces.resize(count); },
                  [&](std::size_t i, QByteArrayView piece) { pieces[i] = fromCp932OnThisThread(piece); }),
              0);
    EXPECT_TRUE(joinedText(pieces) == fromCp932(oneLine, 0)) << "a file of one line with no line feed";
}

// Read in stretches on several threads at once: whatever the cuts, the text and the digest are
// those of the file read whole on one thread.
TEST_F(DailyLog, ALogReadInStretchesComesBackWholeWithTheDigestOfItsBytes) {
    // Behind its line feed each copy carries an invalid byte, a lead byte without a trail and a
    // bare CR, so the next copy follows straight on from these.
    const QByteArray line =
        toCp932(QStringLiteral("大翔 > こんにちは、今日は😀もいい天気です\r\n")) + "\xff\x81\r";
    // Whole lines are added until the size is reached, then the surplus is cut off, so the result
    // has exactly the size asked for.
    auto filled = [&](qsizetype size) {
        QByteArray bytes;
        while (bytes.size() < size)
            bytes += line;
        bytes.truncate(size); // cut inside a character at the very end too
        return bytes;
    };
    const qsizetype s = kLogStretchBytes;
    // A line longer than two stretches: the stretches inside it have no line feed of their own.
    const QByteArray longLine = filled(s / 2) + toCp932(QString(s * 3 / 2, QChar(0x3042))) + "\n" + filled(s);
    const struct {
        const char* name;
        QByteArray bytes;
        // The size divided by the stretch, rounded up: 17 stretches and 5 bytes make 18. The long
        // line's file is half a stretch, 3/2 of a stretch in characters of two bytes each (three
        // stretches), a line feed and one more stretch: 4.5 stretches and a byte, so 5.
        std::size_t stretches;
    } cases[] = {
        {"just under one stretch", filled(s - 1), 1},
        {"one stretch", filled(s), 1},
        {"just over one stretch", filled(s + 1), 2},
        {"two stretches and a little", filled(2 * s + 3), 3},
        {"more stretches than threads", filled(17 * s + 5), 18},
        {"a line over two stretches", longLine, 5},
        {"no line feed at all", QByteArray(3 * s, 'a'), 3},
    };
    for (const auto& c : cases) {
        dir.write(QStringLiteral("log/20250103.txt"), c.bytes);
        FileDigest read;
        // New for each case, so that the record checked below can only come from this load.
        KnownFiles runFiles;
        const std::vector<QString> pieces = LoadTodayLogPieces(m, runFiles, &read);
        // Compared inside ASSERT_TRUE, as ASSERT_EQ would print both texts, megabytes long, on a
        // failure.
        ASSERT_TRUE(joinedText(pieces) == fromCp932(c.bytes, 0)) << c.name;
        EXPECT_EQ(pieces.size(), c.stretches) << "a piece a stretch, empty or not: " << c.name;
        EXPECT_EQ(read, digestOf(c.bytes)) << "the digest of the bytes as read: " << c.name;
        EXPECT_TRUE(runFiles.recorded(state.LogPath)) << c.name;
        // The plain load must agree with the pieces, also when the file is already recorded.
        EXPECT_TRUE(LoadTodayLog(m, runFiles) == joinedText(pieces)) << c.name;
    }
}

TEST_F(DailyLog, WritingAddsOneLineBreak) {
    // Empty text still gives one line break. The wave dash U+301C is stored as the character CP932
    // has in its place, and one that CP932 lacks, such as U+1F600, as a decimal reference: 0x1F600
    // is 128512.
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), "\r\n"},
        {QStringLiteral("a"), "a\r\n"},
        {QStringLiteral("大翔 > 〜"), toCp932(QStringLiteral("大翔 > ～")) + "\r\n"},
        {QStringLiteral("😀"), "&#128512;\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteTodayLog(state, c.text, known), 0);
        EXPECT_EQ(logBytes(), c.bytes) << c.text.toStdString();
    }
    EXPECT_EQ(entries(QStringLiteral("log")), QStringList{QStringLiteral("20250103.txt")});
}

TEST_F(DailyLog, WritingMakesAMissingLogDirectory) {
    // The folder is removed with all that is in it, so the write has to make it before it can open
    // a file.
    QDir(state.LogDir).removeRecursively();
    EXPECT_EQ(WriteTodayLog(state, header.chopped(2), known), 0);
    EXPECT_EQ(logBytes(), toCp932(header));
}

TEST_F(DailyLog, EveryWriteFailureIsReported) {
    dir.write(QStringLiteral("log/20250103.txt"), "old");
    struct Case {
        const char* name;
        FileOp op;
        int error;
    } cases[] = {
        {"refused at opening", FileOp::OpenWrite, 70}, {"bad name at opening", FileOp::OpenWrite, 52},
        {"disk full part-way", FileOp::Write, 61},     {"device error part-way", FileOp::Write, 57},
        {"refused at the rename", FileOp::Rename, 70},
    };
    for (const auto& c : cases) {
        // Every operation of the case's kind fails, and 0 lets the others through. The log is
        // replaced only by the rename at the end, so a fault at any of these steps leaves the old
        // bytes.
        ScopedFileFault fault([&](FileOp op, const QString&) { return op == c.op ? c.error : 0; });
        EXPECT_EQ(WriteTodayLog(state, QStringLiteral("new text"), known), c.error) << c.name;
        EXPECT_EQ(logBytes(), "old") << c.name;
        EXPECT_EQ(entries(QStringLiteral("log")), QStringList{QStringLiteral("20250103.txt")}) << c.name;
    }
}

/**
 * text given in pieces of `piece` units, as the log view's chunks give it; when it cuts, into
 * parts of whole pieces never cut between the two halves of a pair, as the view's snapshot does.
 */
TextSnapshot inPieces(const QString& text, qsizetype piece, bool cuts = false) {
    // The text is captured by value, so the snapshot stays usable after the argument is gone. The
    // pieces are views into that copy, and the last may be shorter than the others.
    TextSnapshot snapshot{text.size(), [text, piece](const TextSnapshot::Take& take) {
                              for (qsizetype at = 0; at < text.size(); at += piece)
                                  take(QStringView(text).sliced(at, std::min(piece, text.size() - at)));
                          }};
    if (cuts) {
        // May give fewer parts than asked for when the text runs out first, and none for an empty
        // text.
        snapshot.split = [text, piece](std::size_t parts) {
            std::vector<TextSnapshot> out;
            const qsizetype pieces = (text.size() + piece - 1) / piece;
            qsizetype from = 0;
            for (std::size_t p = 1; p <= parts && from < text.size(); ++p) {
                // Dividing before multiplying by piece keeps each end on a whole piece. For 10
                // units in pieces of 3 there are 4 pieces, so two parts end at 4 * 1 / 2 * 3 = 6
                // and at 10, the 12 being held to the size. With more parts than pieces the
                // division can give 0, and from + piece then still moves the part on.
                qsizetype to = std::min(
                    text.size(), std::max(from + piece, pieces * qsizetype(p) / qsizetype(parts) * piece));
                // While the cut would fall between the halves of a surrogate pair, the part takes
                // one more piece. Each part is encoded by itself, and a lone half would not give
                // the bytes of the whole character.
                while (to < text.size() && text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
                    to = std::min(text.size(), to + piece);
                if (p == parts)
                    to = text.size();
                // Made without cuts, so a part cannot be split again.
                out.push_back(inPieces(text.mid(from, to - from), piece));
                from = to;
            }
            return out;
        };
    }
    return snapshot;
}

TEST_F(DailyLog, AStreamedWriteGivesTheBytesOfTheWholeEncoding) {
    // Best fits, references, invalid bytes as read, a pair of surrogates, odd line ends.
    QString mixed =
        QStringLiteral("大翔 > 〜−①😀\r\n\r") + QChar(0xDC81) + QChar(0xDCFF) + QStringLiteral("한\n");
    QString large;
    while (large.size() < 3 * 1024 * 1024) // several blocks
        large += mixed;
    const struct {
        const char* what;
        QString text;
        // How many units from the start are to be written; the snapshot itself may be longer. In
        // the mixed text the emoji takes units 8 and 9, counted from 0, so a length of 9 keeps its
        // first half only.
        qsizetype length;
    } cases[] = {
        {"empty", QString(), 0},
        {"mixed", mixed, mixed.size()},
        {"mixed, its last line break left out", mixed, mixed.size() - 1},
        {"the pair of surrogates cut in two", mixed, 9},
        {"several blocks", large, large.size()},
        {"several blocks cut in the middle of a part", large, large.size() / 2 + 3},
        {"several blocks cut inside a pair", large, 150000 * mixed.size() + 9},
    };
    for (const auto& c : cases) {
        const QByteArray expected = logFileBytes(c.text.left(c.length));
        // Pieces of one unit separate the halves of every pair; 1 << 22 units hold even the
        // largest text in one piece.
        for (const qsizetype piece : {1, 7, 4096, 1 << 22}) {
            for (const bool cuts : {false, true}) { // on this thread, or in parts on several
                EXPECT_EQ(
                    writeLogFile(state.LogPath, state.LogDir, inPieces(c.text, piece, cuts), c.length, known),
                    0);
                ASSERT_TRUE(logBytes() == expected)
                    << c.what << ", pieces of " << piece << (cuts ? ", in parts" : "");
            }
        }
    }
}

TEST_F(DailyLog, AStreamedWriteThatFailsPartWayLeavesTheOldFile) {
    dir.write(QStringLiteral("log/20250103.txt"), "old");
    QString large;
    while (large.size() < 3 * 1024 * 1024)
        large += QStringLiteral("大翔 > こんにちは\r\n");
    for (const bool cuts : {false, true}) { // on this thread, or in parts on several
        int blocks = 0;
        // && is worked out before ?:, and ++blocks is never 0 here, so every write is counted and
        // fails with 61.
        ScopedFileFault fault(
            [&](FileOp op, const QString&) { return op == FileOp::Write && ++blocks ? 61 : 0; });
        EXPECT_EQ(writeLogFile(state.LogPath, state.LogDir, inPieces(large, 4096, cuts), large.size(), known),
                  61);
        EXPECT_EQ(blocks, 1) << "the write stops at the first failure";
        EXPECT_EQ(logBytes(), "old");
        EXPECT_EQ(entries(QStringLiteral("log")), QStringList{QStringLiteral("20250103.txt")})
            << "no temporary file";
    }
}

// Memory for a part's bytes that cannot be had, on whichever thread encodes it, fails the write
// as one (57): the old file stays whole and no temporary file is left.
TEST_F(DailyLog, AStreamedWriteWithoutMemoryForAPartLeavesTheOldFile) {
    dir.write(QStringLiteral("log/20250103.txt"), "old");
    const QString part(1 << 20, QChar(0x3042));
    // Reading this text through its own function counts as a failure, so the writer has to go by
    // the parts.
    TextSnapshot text{5 * part.size(), [](const TextSnapshot::Take&) { ADD_FAILURE() << "read whole"; }};
    // Gives five parts whatever number is asked for. They refer to part in this test's scope,
    // which outlives the write.
    text.split = [&](std::size_t) {
        std::vector<TextSnapshot> parts;
        for (int i = 0; i < 5; ++i)
            parts.push_back({part.size(), [&, i](const TextSnapshot::Take& take) {
                                 // Thrown in the fourth part while the others encode normally. An
                                 // exception that left a std::thread would end the program, so it
                                 // has to be caught there and come back as the error number.
                                 if (i == 3)
                                     throw std::bad_alloc();
                                 take(part);
                             }});
        return parts;
    };
    EXPECT_EQ(writeLogFile(state.LogPath, state.LogDir, text, text.length, known), 57);
    EXPECT_EQ(logBytes(), "old");
    EXPECT_EQ(entries(QStringLiteral("log")), QStringList{QStringLiteral("20250103.txt")})
        << "no temporary file";
}

TEST_F(DailyLog, LogDirectoryThatCannotBeMadeIsReported) {
    // The application directory itself is gone: the log directory cannot be made either.
    state.LogDir = dir.file(QStringLiteral("gone/log/"));
    state.LogPath = state.LogDir + QStringLiteral("20250103.txt");
    EXPECT_EQ(WriteTodayLog(state, QStringLiteral("x"), known), 76);
    // Only the last folder of the path would be made, as when log alone is missing; the missing
    // parent is not created and gives 76.
    EXPECT_FALSE(dir.exists(QStringLiteral("gone")));
    // A directory where the log file should be.
    QDir().mkpath(dir.file(QStringLiteral("log/20250103.txt")));
    // LogDir still names the missing folder, yet the result is 70, for the directory in the log's
    // place, and not 76.
    state.LogPath = dir.file(QStringLiteral("log/20250103.txt"));
    EXPECT_EQ(WriteTodayLog(state, QStringLiteral("x"), known), 70);
}

struct DeleteLog : DailyLog {
    // Built from LogPath at each call, so it follows a test that changes the path.
    QString question() const { return state.LogPath + QStringLiteral("を削除してもよろしいですか？"); }
};

TEST_F(DeleteLog, YesDeletesTheFile) {
    dir.write(QStringLiteral("log/20250103.txt"), "log");
    dialogs.answer(Answer::Yes);
    DeleteTodayLog(state, dialogs);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{question(), QStringLiteral("ログファイルが削除されました。")}));
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(dialogs.shown[1].buttons, Buttons::Ok);
    EXPECT_TRUE(state.LogDeleted);
    EXPECT_FALSE(dir.exists(QStringLiteral("log/20250103.txt")));
    EXPECT_TRUE(question().startsWith(dir.appDir() + QStringLiteral("log/20250103.txt")));

    dialogs.clear();
    // LogDeleted, set by the first call, decides this and not the missing file: with the flag
    // unset a missing file is still asked about and gets another message, as
    // MissingFileIsToldAndNotMarkedDeleted shows.
    DeleteTodayLog(state, dialogs); // a second time: nothing is asked
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("すでに削除されました。")});
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(DeleteLog, NoOrCancelKeepsTheFile) {
    dir.write(QStringLiteral("log/20250103.txt"), "log");
    // Both answers end it after the question, with no second message and the flag unset.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.clear();
        dialogs.answer(a);
        DeleteTodayLog(state, dialogs);
        EXPECT_EQ(dialogs.messages(), QStringList{question()});
        EXPECT_FALSE(state.LogDeleted);
        EXPECT_EQ(logBytes(), "log");
    }
}

TEST_F(DeleteLog, MissingFileIsToldAndNotMarkedDeleted) {
    dialogs.answer(Answer::Yes);
    DeleteTodayLog(state, dialogs);
    // The question comes first even though there is no file; that it is missing shows only after
    // Yes.
    EXPECT_EQ(dialogs.messages(),
              (QStringList{question(), QStringLiteral("ログファイルがみつかりませんでした。")}));
    EXPECT_FALSE(state.LogDeleted);
}

TEST_F(DeleteLog, OtherFailuresShowTheirNumber) {
    dir.write(QStringLiteral("log/20250103.txt"), "log");
    for (int error : {70, 57}) {
        dialogs.clear();
        dialogs.answer(Answer::Yes);
        ScopedFileFault fault(
            [error](FileOp op, const QString&) { return op == FileOp::Remove ? error : 0; });
        DeleteTodayLog(state, dialogs);
        EXPECT_EQ(
            dialogs.messages(),
            (QStringList{question(), QStringLiteral("エラー%1発生。削除できたかわかりません。").arg(error)}));
        // The flag stays unset after a failure, so a later call asks again instead of saying that
        // the log is already deleted.
        EXPECT_FALSE(state.LogDeleted);
        EXPECT_EQ(logBytes(), "log");
    }
    // A missing log directory is another failure, not a missing file.
    QDir(state.LogDir).removeRecursively();
    dialogs.clear();
    dialogs.answer(Answer::Yes);
    DeleteTodayLog(state, dialogs);
    // The fault ended with the loop above, so this number comes from the file system itself.
    // value(1) gives an empty string if there is no second message, where [1] would read past the
    // end.
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("エラー76発生。削除できたかわかりません。"));
}

} // namespace
