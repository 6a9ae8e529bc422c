/*
 * Checks init.ini, one line of six comma-separated fields, by writing it from an AppState, reading
 * it into one, and comparing both sides. ReadSettings reports nothing: a file that cannot be
 * opened gives the defaults, while one that opens gives just what it holds, even if that is
 * nothing. WriteSettings returns an error number and takes the font size as a separate argument,
 * so the size in the state is not what gets written.
 */
#include "formats/SettingsFile.h"
#include "core/Cp932.h"
#include "durability/FileErrors.h"
#include "tests/support/StorageFixture.h"

#include <climits>

using namespace parlevo;
using test::StorageFixture;

namespace {

using Settings = StorageFixture;

// Lists the six fields in file order and as text, so that one comparison covers them all and a
// shifted field is noticed.
QStringList settingsOf(const AppState& s) {
    return {s.SettingsVersion, s.DataFileName, QString::number(s.AutoTageMode),
            s.LogFontSize,     s.SaveDir,      s.SaveNameTemplate};
}

TEST_F(Settings, WithoutAFileTheDefaultsAreUsedAndWrittenBack) {
    // A value that must vanish: reading without a file sets the defaults over whatever the state
    // held.
    state.DataFileName = QStringLiteral("stale");
    ReadSettings(state);
    EXPECT_EQ(settingsOf(state), (QStringList{"2.0", "sample.dat", "0", "9", state.AppDir, "%Y%M%D.TXT"}));
    EXPECT_EQ(WriteSettings(state, 9), 0);
    // The mode and the font size are written without quotes, the four texts with them.
    EXPECT_EQ(dir.read(QStringLiteral("init.ini")),
              "\"2.0\",\"sample.dat\",0,9,\"" + QFile::encodeName(state.AppDir) + "\",\"%Y%M%D.TXT\"\r\n");
}

TEST_F(Settings, ValuesWrittenAndReadBack) {
    state.DataFileName = QStringLiteral("部屋／二.dat");
    state.AutoTageMode = 2;
    state.SaveDir = QStringLiteral("/home/ユーザー/保存");
    state.SaveNameTemplate = QStringLiteral("%Y年%M月%D日.%K");
    EXPECT_EQ(WriteSettings(state, 9.75), 0);
    EXPECT_EQ(dir.read(QStringLiteral("init.ini")),
              toCp932(QStringLiteral(
                  "\"2.0\",\"部屋／二.dat\",2,9.75,\"/home/ユーザー/保存\",\"%Y年%M月%D日.%K\"\r\n")));
    // A fresh state that knows only where init.ini lies, so the values compared below can only
    // come from the file.
    AppState read;
    read.AppDir = state.AppDir;
    ReadSettings(read);
    EXPECT_EQ(settingsOf(read),
              (QStringList{"2.0", "部屋／二.dat", "2", "9.75", state.SaveDir, state.SaveNameTemplate}));
}

// The field is read as a leading number, cut toward zero and clamped to int: "2.7" gives 2, "-1.5"
// gives -1, "2x" gives 2, "abc" gives 0, and 99999999999 gives INT_MAX. Values such as 3 or -1
// pass through, so the reader does no check for a known mode.
TEST_F(Settings, ModeIsTheWholePartOfTheNumberItsFieldBeginsWith) {
    struct Case {
        const char* field;
        int mode;
    } cases[] = {
        {"2", 2},
        {"1", 1},
        {"0", 0},
        {"3", 3},
        {"4", 4},
        {"2.7", 2},
        {"-1", -1},
        {"-1.5", -1},
        {"abc", 0},
        {"\"\"", 0},
        {" 1 ", 1},
        {"2x", 2},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"\"2\"", 2},
    };
    for (const auto& c : cases) {
        dir.write(QStringLiteral("init.ini"),
                  QByteArray("\"2.0\",\"a.dat\",") + c.field + ",9,\"/d/\",\"t\"\r\n");
        ReadSettings(state);
        EXPECT_EQ(state.AutoTageMode, c.mode) << c.field;
        // The fields behind the mode are checked as well, since an odd mode must not shift them.
        EXPECT_EQ(state.LogFontSize, "9") << c.field;
        EXPECT_EQ(state.SaveNameTemplate, "t") << c.field;
    }
}

// A short file differs from a missing one: the absent fields become empty or 0 and do not take
// their defaults.
TEST_F(Settings, ShortFileGivesWhatItHoldsAndNoDefaults) {
    dir.write(QStringLiteral("init.ini"), test::fixture(QStringLiteral("storage/settings_three_fields.ini")));
    ReadSettings(state);
    EXPECT_EQ(settingsOf(state), (QStringList{"2.0", "部屋.dat", "2", "", "", ""}));

    dir.write(QStringLiteral("init.ini"), QByteArray());
    // Set to something other than 0, so the reset by the empty file can be seen.
    state.AutoTageMode = 2;
    ReadSettings(state);
    EXPECT_EQ(settingsOf(state), (QStringList{"", "", "0", "", "", ""}));
}

TEST_F(Settings, FieldsAfterTheSixthAreNotRead) {
    dir.write(QStringLiteral("init.ini"),
              "\"2.0\",\"a.dat\",1,12,\"/s/\",\"n.txt\",\"extra\"\r\n\"more\"\r\n");
    ReadSettings(state);
    EXPECT_EQ(settingsOf(state), (QStringList{"2.0", "a.dat", "1", "12", "/s/", "n.txt"}));
}

TEST_F(Settings, TemplateWithADoubleQuoteComesBack) {
    state.DataFileName = QStringLiteral("sample.dat");
    state.SaveDir = state.AppDir;
    // The quotes lie inside a quoted field, where a bare one would end it early. The template must
    // still come back unchanged.
    state.SaveNameTemplate = QStringLiteral("%Y\"%M\"%D.TXT");
    ASSERT_EQ(WriteSettings(state, 10), 0);
    AppState read;
    read.AppDir = state.AppDir;
    ReadSettings(read);
    EXPECT_EQ(read.SaveNameTemplate, state.SaveNameTemplate);
    EXPECT_EQ(read.LogFontSize, "10");
}

TEST_F(Settings, FileThatCannotBeOpenedGivesTheDefaults) {
    // Held by another program (through the seam), or a directory in its place.
    dir.write(QStringLiteral("init.ini"), "\"2.0\",\"a.dat\",2,12,\"/s/\",\"n.txt\"\r\n");
    {
        // The inner block limits the fault to this one read.
        ScopedFileFault locked([](FileOp op, const QString&) { return op == FileOp::OpenRead ? 70 : 0; });
        ReadSettings(state);
    }
    EXPECT_EQ(settingsOf(state), (QStringList{"2.0", "sample.dat", "0", "9", state.AppDir, "%Y%M%D.TXT"}));

    test::TempAppDir other;
    // Creates a directory named init.ini, which exists but cannot be opened as a file.
    QDir().mkpath(other.file(QStringLiteral("init.ini")));
    AppState s;
    setConstants(s);
    s.AppDir = other.appDir();
    ReadSettings(s);
    EXPECT_EQ(settingsOf(s), (QStringList{"2.0", "sample.dat", "0", "9", s.AppDir, "%Y%M%D.TXT"}));
}

TEST_F(Settings, WriteFailureKeepsTheOldFileAndIsReported) {
    const QByteArray old = "\"2.0\",\"old.dat\",1,12,\"/s/\",\"n.txt\"\r\n";
    dir.write(QStringLiteral("init.ini"), old);
    ReadSettings(state);
    state.DataFileName = QStringLiteral("new.dat");
    // Both failures must leave the old bytes. The write after the loop then succeeds with the same
    // state, where only the name and the font size's source differ from what was read.
    for (FileOp failing : {FileOp::OpenWrite, FileOp::Write}) {
        ScopedFileFault fault([failing](FileOp op, const QString&) { return op == failing ? 70 : 0; });
        EXPECT_EQ(WriteSettings(state, 12), 70);
        EXPECT_EQ(dir.read(QStringLiteral("init.ini")), old);
    }
    EXPECT_EQ(WriteSettings(state, 12), 0);
    EXPECT_EQ(dir.read(QStringLiteral("init.ini")), "\"2.0\",\"new.dat\",1,12,\"/s/\",\"n.txt\"\r\n");

    // As with room files, a missing folder gives 76.
    state.AppDir = dir.file(QStringLiteral("gone/"));
    EXPECT_EQ(WriteSettings(state, 12), 76);
}

TEST_F(Settings, ParseAndTheFileReaderGiveTheSixFields) {
    const QByteArray bytes = toCp932(QStringLiteral("\"2.0\",\"部屋.dat\",1,11.5,\"/保存/\",\"%Y.TXT\"\r\n"));
    const QStringList fields{"2.0", "部屋.dat", "1", "11.5", "/保存/", "%Y.TXT"};
    AppState parsed;
    parseSettings(parsed, bytes);
    EXPECT_EQ(settingsOf(parsed), fields);
    dir.write(QStringLiteral("init.ini"), bytes);
    ReadSettings(state);
    EXPECT_EQ(settingsOf(state), fields);
    // settingsBytes is the inverse of parseSettings for this line: the same six fields give back
    // the same bytes.
    EXPECT_EQ(settingsBytes(state, 11.5), bytes);
}

} // namespace
