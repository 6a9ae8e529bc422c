// What the start-up finds, without a window: the values the chat window then shows.
#include "session/StartupLoad.h"
#include "chat_window/SpeakerWalk.h"
#include "formats/DailyLog.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QDir>
#include <optional>
#include <vector>

using namespace parlevo;
using namespace parlevo::test;

namespace {

/** The first speaker in random mode as the chat window chooses it: one step of its walk. */
RandomSpeaker firstOf(SpeakerWalk& walk) {
    // The returned function keeps a reference to `walk`, so the walk must outlive it. Each call
    // moves the same walk on, which is why every case below makes a walk of its own.
    return [&walk](int count, const QStringList& tags) { return walk.move(0, count, -1, tags); };
}

// One file to put in place before the load: its path relative to the temporary application
// directory, and its bytes, written as they stand with no conversion.
struct File {
    const char* relative;
    QByteArray bytes;
};

// One row of the table: what is on disk and what the scripted doubles reply, then the expected
// result. Rows are filled by position, so a new or moved field means changing every row.
struct StartupCase {
    const char* what;
    const char* settings; // the settings line, "" for no settings file
    std::vector<File> files;
    const char* directory; // a directory to make first, or ""
    // Empty when no question is expected, and then no reply is queued.
    std::optional<Answer> answer;
    // Handed to the scripted random source in order. The test expects none left over, so list
    // exactly as many as the load draws.
    std::deque<double> draws;
    // What it must find
    QStringList names;
    // Counted from 0 in `names`: 3 is 四郎 in the row of five. It is -1 when the list is empty.
    int firstSpeaker;
    // Compared as text, since it can be empty as well as a number. Participants tagged "---" are
    // left out: of A, B and C only B counts, which gives "1".
    const char* present;
    // Empty when the stored size is not a number, as with "big"; without a settings file 9 is
    // expected.
    std::optional<double> fontSize;
    QString logText;
    const char* dataFile;
    // The mode after the load, which can differ from the stored one: 3 becomes 0, while 4 stays 4.
    int mode;
    // How many dialogs the load showed, whatever their answer.
    int questions;
};

// The second text is the log's extension and the third its header, hence the expected log "h\r\n".
// A carries "---" so that a first speaker of 0 proves the tag is not looked at outside random
// mode.
const QByteArray kRoomABC =
    roomFile({"t", "txt", "h", "f", "%C %Q", "-"}, {{"A", "---"}, {"B", ""}, {"C", "---"}});
// Expected on a first run, and also when the named room has no data directory or the question
// about an unreadable one is answered Yes.
const QStringList kSampleNames{"大翔", "陽菜", "葵"};

TEST(StartupLoad, FindsTheRoomTheSpeakerAndTheLog) {
    const StartupCase cases[] = {
        {"a first run", "", {}, "", {}, {}, kSampleNames, 0, "3", 9, kSampleHeader + NL, "sample.dat", 0, 0},
        {"five with the two special tags, random mode",
         R"("2.0","five.dat",2,12,"/s/","%Y%M%D.TXT")",
         {{"data/five.dat", fixture("chat_window/five.dat")}},
         "",
         {},
         {0.5, 0.5}, // picks 三郎 (ignored), walks on to 四郎
         {"一郎", "二郎", "三郎", "四郎", "五郎"},
         3,
         "3",
         12,
         "== \"新人\"歓迎 2025/01/03 ==\r\n---\r\n",
         "five.dat",
         2,
         0},
        {"in order the first whatever its tag",
         R"("2.0","r.dat",1,9,"/s/","a")",
         {{"data/r.dat", kRoomABC}},
         "",
         {},
         {},
         {"A", "B", "C"},
         0,
         "1",
         9,
         "h\r\n",
         "r.dat",
         1,
         0},
        {"a stored 3 comes back as off",
         R"("2.0","r.dat",3,9,"/s/","a")",
         {{"data/r.dat", kRoomABC}},
         "",
         {},
         {},
         {"A", "B", "C"},
         0,
         "1",
         9,
         "h\r\n",
         "r.dat",
         0,
         0},
        {"a stored 4 stays",
         R"("2.0","r.dat",4,9,"/s/","a")",
         {{"data/r.dat", kRoomABC}},
         "",
         {},
         {},
         {"A", "B", "C"},
         0,
         "1",
         9,
         "h\r\n",
         "r.dat",
         4,
         0},
        {"a size that is no number",
         R"("2.0","r.dat",0,"big","/s/","a")",
         {{"data/r.dat", kRoomABC}},
         "",
         {},
         {},
         {"A", "B", "C"},
         0,
         "1",
         std::nullopt,
         "h\r\n",
         "r.dat",
         0,
         0},
        {"an unreadable room answered No",
         "",
         {},
         "data/sample.dat",
         Answer::No,
         {},
         {},
         -1,
         "",
         9,
         NL,
         "sample.dat",
         0,
         1},
        {"an unreadable room answered Yes",
         "",
         {},
         "data/sample.dat",
         Answer::Yes,
         {},
         kSampleNames,
         0,
         "3",
         9,
         kSampleHeader + NL,
         "sample.dat",
         0,
         1},
        {"no data directory keeps the name",
         R"("2.0","mine.dat",0,9,"/s/","a")",
         {},
         "",
         {},
         {},
         kSampleNames,
         0,
         "3",
         9,
         kSampleHeader + NL,
         "mine.dat",
         0,
         0},
        {"today's log as stored",
         "",
         {{"log/20250103.txt", toCp932(QStringLiteral("前の行\r\n最後の行、改行なし"))}},
         "",
         {},
         {},
         kSampleNames,
         0,
         "3",
         9,
         QStringLiteral("前の行\r\n最後の行、改行なし"),
         "sample.dat",
         0,
         0},
    };
    // Directory, state and doubles are built anew for each case, so nothing found or drawn in one
    // reaches the next.
    for (const StartupCase& c : cases) {
        TempAppDir dir;
        // Tests the first character: an empty string leaves init.ini unwritten, which is not the
        // same as writing an empty line.
        if (*c.settings)
            dir.write("init.ini", toCp932(QString::fromUtf8(c.settings) + NL));
        for (const File& f : c.files) {
            QDir().mkpath(QFileInfo(dir.file(f.relative)).path());
            dir.write(f.relative, f.bytes);
        }
        // A directory standing at data/sample.dat takes the room file's own path, so the path
        // exists but cannot be read as a file. That brings up the question.
        if (*c.directory)
            QDir().mkpath(dir.file(c.directory));
        AppState state;
        ScriptedDialogs dialogs;
        // Queued before the load, because the question is asked and answered inside that call.
        if (c.answer)
            dialogs.answer(*c.answer);
        FixedClock clock;
        ScriptedRandom random;
        random.values = c.draws;
        RecordingShell shell;
        Module1 m(state, dialogs, clock);
        AppServices services{dialogs, clock, random, shell, dir.path()};
        SpeakerWalk walk(random);
        KnownFiles known;

        const StartupFound found = loadAtStartup(m, services, known, firstOf(walk));
        EXPECT_EQ(found.participantNames, c.names) << c.what;
        EXPECT_EQ(found.firstSpeaker, c.firstSpeaker) << c.what;
        EXPECT_EQ(found.present, QString::fromUtf8(c.present)) << c.what;
        EXPECT_EQ(found.fontSize, c.fontSize) << c.what;
        EXPECT_EQ(joinedText(found.logText), c.logText) << c.what;
        EXPECT_EQ(state.DataFileName, QString::fromUtf8(c.dataFile)) << c.what;
        EXPECT_EQ(state.AutoTageMode, c.mode) << c.what;
        EXPECT_EQ(dialogs.shown.size(), c.questions) << c.what;
        // A leftover value would mean that the walk took fewer steps than the case describes.
        EXPECT_TRUE(random.values.empty()) << c.what;
        // Holds for the rows that put nothing under data too, so the load itself must make the
        // directory.
        EXPECT_TRUE(QFileInfo(dir.file("data")).isDir()) << c.what;
        expectDialogsSettled(dialogs);
    }
}

TEST(StartupLoad, FixesThePathsAndTheDayOnce) {
    TempAppDir dir;
    // The empty second text is the extension, which the log path below depends on.
    dir.write("data/r.dat", roomFile({"t", "", "h", "f", "c", "-"}, {{"A", ""}}));
    dir.write("init.ini", toCp932(QStringLiteral("\"2.0\",\"r.dat\",0,9,\"/s/\",\"a\"") + NL));
    AppState state;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    Module1 m(state, dialogs, clock);
    AppServices services{dialogs, clock, random, shell, dir.path()};
    SpeakerWalk walk(random);
    KnownFiles known;
    // The result is dropped on purpose: this test looks only at what the load leaves in `state`.
    loadAtStartup(m, services, known, firstOf(walk));
    EXPECT_EQ(state.AppDir, dir.appDir());
    EXPECT_EQ(state.DataDir, dir.appDir() + "data/");
    EXPECT_EQ(state.LogDir, dir.appDir() + "log/");
    // The fixed clock's day, which also names the log file in the table's last row.
    EXPECT_EQ(state.LogDate, "20250103");
    EXPECT_EQ(state.LogPath, dir.appDir() + "log/20250103.") << "an empty extension ends in the period";
    EXPECT_EQ(state.AppVersion, "2.0");
    EXPECT_EQ(state.NewLine, "\r\n");
    EXPECT_FALSE(state.LogDeleted);
    // Still set because no window has been laid out; the first layout scrolls to the log's end and
    // clears it.
    EXPECT_TRUE(state.ScrollPending);
    EXPECT_TRUE(state.UndoLog.isEmpty());
}

} // namespace
