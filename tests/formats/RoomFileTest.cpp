/*
 * Checks the reading and writing of room files against a temporary application folder. A test
 * either hands a RoomToWrite to WriteRoomFile or puts raw bytes into data/, then compares the
 * file, the parsed RoomFileContents and the fixture's state. Both directions report through an
 * error number, with 0 for success. A successful write also makes the room the current one in the
 * state, so the failure tests check that file and state stay as they were together. Tests vary two
 * valid starting points: sampleRoomToWrite for the writer and kHead for the reader.
 */
#include "formats/RoomFile.h"
#include "core/Cp932.h"
#include "durability/FileErrors.h"
#include "tests/support/StorageFixture.h"

using namespace parlevo;
using test::StorageFixture;

namespace {

using RoomFile = StorageFixture;

// Fills a local AppState, not the fixture's, so whatever a test later finds in the fixture's state
// was put there by WriteRoomFile. Only the slots below participantCount are copied; the list
// carries no end mark of its own.
RoomToWrite sampleRoomToWrite() {
    AppState s;
    setConstants(s);
    makeSampleRoom(s);
    RoomToWrite r{s.Room.RoomTitle,
                  s.Room.LogExtension,
                  s.Room.HeaderTemplate,
                  s.Room.FooterTemplate,
                  s.Room.CommentTemplate,
                  s.Room.LineTemplate,
                  {}};
    for (int i = 0; i < s.Room.participantCount(); ++i)
        r.participants.append({s.Room.ParticipantName[i], s.Room.ParticipantTag[i]});
    return r;
}

// The last line gets its CR LF too, so a file built here ends after a complete line. Tests of an
// early end leave out fields, not the line end.
QByteArray lines(const QStringList& l) {
    return toCp932(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Eight lines that hold twelve fields: seven with one field each, then the reserved line with five
// empty ones. This is the 12 in the expected fieldsRead values below.
const QStringList kHead = {"\"2.0\"", "\"T\"",       "\"txt\"", "\"H\"",
                           "\"F\"",   "\"%C > %Q\"", "\"-\"",   "\"\",\"\",\"\",\"\",\"\""};

TEST_F(RoomFile, SampleRoomIsWrittenByteForByte) {
    EXPECT_EQ(WriteRoomFile(m, QStringLiteral("sample.dat"), sampleRoomToWrite()), 0);
    EXPECT_EQ(dir.read(QStringLiteral("data/sample.dat")),
              test::fixture(QStringLiteral("storage/sample_room.dat")));
    // The writer has three effects to check: the bytes on disk, the current file name and the room
    // in the state. The empty dialog list shows that success is silent.
    EXPECT_EQ(state.DataFileName, "sample.dat");
    EXPECT_EQ(state.Room.RoomTitle, "初心者");
    EXPECT_EQ(state.Room.participantCount(), 3);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(RoomFile, SampleRoomFileReads) {
    dir.write(QStringLiteral("data/sample.dat"), test::fixture(QStringLiteral("storage/sample_room.dat")));
    const RoomFileContents c = ReadRoomFile(m, QStringLiteral("sample.dat"));
    EXPECT_EQ(c.error, 0);
    // Seven single fields, five reserved ones, three participants of two fields each and the two
    // fields of the end mark make 20. The end mark is counted although it yields no participant.
    EXPECT_EQ(c.fieldsRead, 7 + 5 + 3 * 2 + 2);
    const RoomToWrite r = sampleRoomToWrite();
    EXPECT_EQ((QStringList{c.version, c.title, c.extension, c.header, c.footer, c.comment, c.line}),
              (QStringList{"2.0", r.title, r.extension, r.header, r.footer, r.comment, r.line}));
    EXPECT_EQ(c.participants, r.participants);
}

TEST_F(RoomFile, RoomWrittenAndReadBack) {
    RoomToWrite r{QStringLiteral("タイトル"),
                  QStringLiteral("html"),
                  QStringLiteral("<h1>%T</h1>\r\n<p>%Y/%M/%D</p>"),
                  QStringLiteral("A\r\nB\r\nC"),
                  QStringLiteral("<b>%C</b>%V %Q%N"),
                  QStringLiteral("<hr>"),
                  {{QStringLiteral("大翔"), QStringLiteral("")},
                   {QStringLiteral("陽菜"), QStringLiteral(">>>")},
                   {QStringLiteral("葵"), QStringLiteral("---")}}};
    ASSERT_EQ(WriteRoomFile(m, QStringLiteral("room.dat"), r), 0);
    // Each CR LF in a template becomes %N, in the state as well as in the file. What is read back
    // must therefore be compared with the state's header, not with r.header, which still has the
    // real line break.
    EXPECT_EQ(state.Room.HeaderTemplate, "<h1>%T</h1>%N<p>%Y/%M/%D</p>");
    EXPECT_EQ(state.Room.FooterTemplate, "A%NB%NC");
    EXPECT_TRUE(dir.read(QStringLiteral("data/room.dat")).contains("\"A%NB%NC\"\r\n"));
    const RoomFileContents c = ReadRoomFile(m, QStringLiteral("room.dat"));
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ((QStringList{c.title, c.extension, c.header, c.footer, c.comment, c.line}),
              (QStringList{r.title, r.extension, state.Room.HeaderTemplate, "A%NB%NC", r.comment, r.line}));
    EXPECT_EQ(c.participants, r.participants);
}

TEST_F(RoomFile, QuotesAreStoredAsEntities) {
    RoomToWrite r = sampleRoomToWrite();
    r.title = QStringLiteral("\"引用\"と“曲”");
    r.participants = {{QStringLiteral("\"名\""), QStringLiteral("“タ”")}};
    ASSERT_EQ(WriteRoomFile(m, QStringLiteral("q.dat"), r), 0);
    EXPECT_EQ(state.Room.RoomTitle, r.title); // the state keeps the characters
    const QByteArray bytes = dir.read(QStringLiteral("data/q.dat"));
    EXPECT_TRUE(bytes.contains(toCp932(QStringLiteral("\"&quot;引用&quot;と&ldquo;曲&rdquo;\"\r\n"))));
    // The name is checked together with the start of its tag, so the quotes and the comma between
    // the two fields are covered as well as the entities.
    EXPECT_TRUE(bytes.contains("\"&quot;" + toCp932(QStringLiteral("名")) + "&quot;\",\"&ldquo;"));
    const RoomFileContents c = ReadRoomFile(m, QStringLiteral("q.dat"));
    EXPECT_EQ(c.title,
              QStringLiteral("&quot;引用&quot;と&ldquo;曲&rdquo;")); // the caller decodes the room fields
    EXPECT_EQ(c.participants, r.participants);                       // names and tags come decoded
}

TEST_F(RoomFile, ThirtyParticipantsWithoutAnEndMark) {
    dir.write(QStringLiteral("data/30.dat"),
              test::fixture(QStringLiteral("storage/room_30_no_end_mark.dat")));
    const RoomFileContents c = ReadRoomFile(m, QStringLiteral("30.dat"));
    EXPECT_EQ(c.error, 0);
    // Twelve fields before the list and thirty pairs make 72. The thirtieth pair fills the list
    // and ends it, so the missing end mark is no error here, unlike after the fourth participant
    // in EarlyEnds.
    EXPECT_EQ(c.fieldsRead, 12 + 60);
    ASSERT_EQ(c.participants.size(), 30);
    EXPECT_EQ(c.participants[29], (Participant{QStringLiteral("参加者30"), QStringLiteral("タグ30")}));
}

TEST_F(RoomFile, MoreThanThirtyAreNotRead) {
    QStringList l = kHead;
    // Two more than the reader takes. p31 and p32 are dropped without an error, and p30 is the
    // last one kept.
    for (int i = 1; i <= 32; ++i)
        l << QStringLiteral("\"p%1\",\"\"").arg(i);
    dir.write(QStringLiteral("data/32.dat"), lines(l));
    const RoomFileContents c = ReadRoomFile(m, QStringLiteral("32.dat"));
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(c.participants.size(), 30);
    EXPECT_EQ(c.participants.last().name, "p30");
}

TEST_F(RoomFile, EarlyEnds) {
    // What a file that stops too soon must still deliver. fieldsRead counts the fields found
    // before the end, and participants includes one whose tag is missing: two participants after
    // 12 + 3 fields.
    struct Case {
        const char* name;
        QByteArray bytes;
        int fieldsRead;
        QStringList room; // version, title, extension, header, footer, comment, line
        int participants;
    } cases[] = {
        {"after the fourth participant",
         test::fixture(QStringLiteral("storage/room_4_no_end_mark.dat")),
         12 + 8,
         {"2.0", "三十人", "log", "H", "F", "%C: %Q", "-"},
         4},
        {"after three lines",
         test::fixture(QStringLiteral("storage/room_first_three_lines.dat")),
         3,
         {"2.0", "三十人", "log", "", "", "", ""},
         0},
        {"in the reserved line",
         lines(kHead.mid(0, 7) << "\"\",\"\""),
         9,
         {"2.0", "T", "txt", "H", "F", "%C > %Q", "-"},
         0},
        {"between a name and its tag",
         lines(QStringList(kHead) << "\"a\",\"x\""
                                  << "\"b\""),
         12 + 3,
         {"2.0", "T", "txt", "H", "F", "%C > %Q", "-"},
         2},
        {"empty file", QByteArray(), 0, {"", "", "", "", "", "", ""}, 0},
    };
    for (const auto& c : cases) {
        dir.write(QStringLiteral("data/short.dat"), c.bytes);
        const RoomFileContents r = ReadRoomFile(m, QStringLiteral("short.dat"));
        // Every case ends with error 62, even the empty file. The fields found before the end are
        // kept and the others stay empty, so a caller can use a partial room.
        EXPECT_EQ(r.error, 62) << c.name;
        EXPECT_EQ(r.fieldsRead, c.fieldsRead) << c.name;
        EXPECT_EQ((QStringList{r.version, r.title, r.extension, r.header, r.footer, r.comment, r.line}),
                  c.room)
            << c.name;
        EXPECT_EQ(r.participants.size(), c.participants) << c.name;
    }
    // The name before the end of the file counts, with an empty tag.
    const RoomFileContents r = parseRoomFile(m, lines(QStringList(kHead) << "\"a\",\"x\""
                                                                         << "\"b\""));
    EXPECT_EQ(r.participants.last(), (Participant{QStringLiteral("b"), QString()}));
}

// Only the name decides where the list ends. "a" with an empty tag is kept, the pair with the
// empty name is consumed as the end mark, and "c" is not reached: 12 + 4 fields.
TEST_F(RoomFile, EmptyNameEndsTheListAndEmptyTagDoesNot) {
    const RoomFileContents c = parseRoomFile(m, lines(QStringList(kHead) << "\"a\",\"\""
                                                                         << "\"\",\"x\""
                                                                         << "\"c\",\"y\""));
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(c.participants, (QList<Participant>{{QStringLiteral("a"), QString()}}));
    EXPECT_EQ(c.fieldsRead, 12 + 4);
}

TEST_F(RoomFile, OpeningFailures) {
    // The two failures have different numbers: 53 when the folder exists but the file does not, 76
    // when the folder itself is missing.
    EXPECT_EQ(ReadRoomFile(m, QStringLiteral("missing.dat")).error, 53);
    state.DataDir = dir.file(QStringLiteral("nodata/"));
    const RoomFileContents c = ReadRoomFile(m, QStringLiteral("sample.dat"));
    EXPECT_EQ(c.error, 76);
    EXPECT_EQ(c.fieldsRead, 0);
    EXPECT_TRUE(c.participants.isEmpty());

    // A copy from before the failed write, because WriteRoomFile may change the state only once
    // the file is in place.
    const AppState before = state;
    EXPECT_EQ(WriteRoomFile(m, QStringLiteral("sample.dat"), sampleRoomToWrite()), 76);
    // The writer must not create a missing data folder; it reports 76 instead.
    EXPECT_FALSE(dir.exists(QStringLiteral("nodata")));
    EXPECT_EQ(state.DataFileName, before.DataFileName);
    EXPECT_EQ(state.Room.RoomTitle, before.Room.RoomTitle);
}

TEST_F(RoomFile, WritingReplacesTheWholeFile) {
    // Old content unlike any room. An x left behind the new text would make the byte comparison
    // fail.
    dir.write(QStringLiteral("data/r.dat"), QByteArray(5000, 'x'));
    ASSERT_EQ(WriteRoomFile(m, QStringLiteral("r.dat"), sampleRoomToWrite()), 0);
    EXPECT_EQ(dir.read(QStringLiteral("data/r.dat")),
              test::fixture(QStringLiteral("storage/sample_room.dat")));
}

TEST_F(RoomFile, FailureLeavesTheOldFileAndTheState) {
    dir.write(QStringLiteral("data/r.dat"), test::fixture(QStringLiteral("storage/room_4_no_end_mark.dat")));
    makeSampleRoom(state);
    state.DataFileName = QStringLiteral("old.dat");
    RoomToWrite r = sampleRoomToWrite();
    r.title = QStringLiteral("新しい");
    r.participants = {{QStringLiteral("x"), QStringLiteral("y")}};
    // Fails one step of the replacement at a time: opening the new file, writing it, and renaming
    // it over the old one. The old room has to survive each of them, which needs the rename to
    // come last and the state to change only after it.
    for (FileOp failing : {FileOp::OpenWrite, FileOp::Write, FileOp::Rename}) {
        // A non-zero result makes the step fail with that number, and 0 lets the step go ahead.
        // The fault is created anew in each pass, so just one kind of step fails at a time.
        ScopedFileFault fault([failing](FileOp op, const QString&) { return op == failing ? 70 : 0; });
        EXPECT_EQ(WriteRoomFile(m, QStringLiteral("r.dat"), r), 70);
        EXPECT_EQ(dir.read(QStringLiteral("data/r.dat")),
                  test::fixture(QStringLiteral("storage/room_4_no_end_mark.dat")));
        EXPECT_EQ(state.DataFileName, "old.dat");
        EXPECT_EQ(state.Room.RoomTitle, "初心者");
        EXPECT_EQ(state.Room.participantCount(), 3);
        // A failed attempt must leave no second entry beside the old file.
        EXPECT_EQ(entries(QStringLiteral("data")), QStringList{QStringLiteral("r.dat")});
    }
}

TEST_F(RoomFile, StateTakesTheRoomAndClearsTheOtherSlots) {
    // Fills every slot first, so one that the write fails to clear shows up as a leftover.
    for (int i = 0; i < kMaxParticipants; ++i) {
        state.Room.ParticipantName[i] = QStringLiteral("old%1").arg(i);
        state.Room.ParticipantTag[i] = QStringLiteral("t");
    }
    RoomToWrite r = sampleRoomToWrite();
    // The second participant has no name and so ends the list, although "c" follows. The state
    // gets one participant, and the slots from 1 on must be empty in both name and tag.
    r.participants = {{QStringLiteral("a"), QStringLiteral("1")},
                      {QString(), QStringLiteral("2")},
                      {QStringLiteral("c"), QStringLiteral("3")}};
    ASSERT_EQ(WriteRoomFile(m, QStringLiteral("r.dat"), r), 0);
    EXPECT_EQ(state.Room.participantCount(), 1);
    for (int i = 1; i < kMaxParticipants; ++i)
        EXPECT_TRUE(state.Room.ParticipantName[i].isEmpty() && state.Room.ParticipantTag[i].isEmpty()) << i;
    // The file must agree with the state: it too holds only "a".
    EXPECT_EQ(ReadRoomFile(m, QStringLiteral("r.dat")).participants, (QList<Participant>{r.participants[0]}));

    r.participants.clear();
    // Five more than fit. The write still succeeds, and both state and file keep the first thirty,
    // p0 to p29.
    for (int i = 0; i < 35; ++i)
        r.participants.append({QStringLiteral("p%1").arg(i), QString()});
    ASSERT_EQ(WriteRoomFile(m, QStringLiteral("r.dat"), r), 0);
    EXPECT_EQ(state.Room.participantCount(), 30);
    EXPECT_EQ(ReadRoomFile(m, QStringLiteral("r.dat")).participants.size(), 30);
    EXPECT_EQ(state.Room.DataVersion, QString()); // writing leaves the version alone
}

TEST_F(RoomFile, LoneLineFeedInTheHeaderIsWrittenAsItIs) {
    RoomToWrite r = sampleRoomToWrite();
    r.header = QStringLiteral("A\nB\r\nC");
    ASSERT_EQ(WriteRoomFile(m, QStringLiteral("r.dat"), r), 0);
    // Only the pair CR LF turns into %N. The lone line feed stays inside the quoted field, so the
    // reader must not take it for the end of the line.
    EXPECT_EQ(state.Room.HeaderTemplate, "A\nB%NC");
    EXPECT_EQ(ReadRoomFile(m, QStringLiteral("r.dat")).header, "A\nB%NC");
}

// An extension read from a room file stays as it stands, unless it would lead the log out of
// its folder or name no file: that is answered as the editor answers a typed one.
TEST_F(RoomFile, AnExtensionThatLeadsOutOfTheLogFolderIsFilteredAsTheEditorFiltersOne) {
    // Pairs of the stored extension and the one used. A slash or a NUL brings in the editor's
    // filter for the whole text, which also removes harmless characters: "a&quot;/b" loses its
    // semicolon, while "a&quot;b" keeps it. Dots stay, since without a slash they cannot lead to
    // another folder.
    const std::pair<QString, QString> cases[] = {
        {"txt", "txt"},
        {"d/../../escaped", "d....escaped"},
        {"/etc/x", "etcx"},
        {QStringLiteral("t") + QChar(0) + QStringLiteral("xt"), "txt"},
        {"..", ".."},             // one name in the folder: 20250103...
        {"a&quot;b", "a&quot;b"}, // still encoded: decoded after the path is made
        {"a&quot;/b", "a&quotb"}, // filtered as a whole, as the editor does
        {"h,t:m;l*", "h,t:m;l*"}, // nothing that leads anywhere: as it stands
        {QString(), QString()},
    };
    for (const auto& [stored, used] : cases) {
        EXPECT_EQ(logExtensionAsRead(m, stored), used) << stored.toStdString();
        EXPECT_FALSE(logExtensionAsRead(m, stored).contains(QLatin1Char('/')));
    }
    // The editor's own filter is stricter. It turns this text into "html", while the same
    // characters without the NUL pass through logExtensionAsRead unchanged.
    EXPECT_EQ(usableExtension(m, QStringLiteral("h,t:m;l*") + QChar(0)), QStringLiteral("html"));
}

} // namespace
