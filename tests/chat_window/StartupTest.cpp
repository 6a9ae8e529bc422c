/*
 * Starts the chat window in a temporary directory and checks what it shows, what its state holds
 * and what it leaves on disk. Files, settings, scripted answers and random draws must be in place
 * before open(), because that call runs the whole start-up, questions included. The widgets and
 * the state are read afterwards, and some tests then close the window, since closing is what
 * writes init.ini. A test may call open() several times; it then rewrites the settings in between,
 * while the other files stay as they were.
 */
#include "durability/FileErrors.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QDir>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Startup = ChatTest;

QStringList names(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The mode goes in without quotes, so a case can store any number, such as 2.9 or -7. All three
// values are filled in by one arg call, so a percent sign inside a value is not taken for a place
// marker, and %Y%M%D stays as it is because only digits mark places.
QString settingsLine(const TempAppDir& dir, const QString& dataFile, const QString& mode) {
    return QStringLiteral("\"2.0\",\"%1\",%2,9,\"%3\",\"%Y%M%D.TXT\"").arg(dataFile, mode, dir.appDir());
}

TEST_F(Startup, AFirstRunInAFreshDirectory) {
    open();
    EXPECT_TRUE(QFileInfo(dir.file("data")).isDir());
    EXPECT_TRUE(QFileInfo(dir.file("log")).isDir());
    EXPECT_FALSE(dir.exists("data/sample.dat")) << "the sample room is not written";
    EXPECT_EQ(state().AppDir, dir.appDir());
    EXPECT_EQ(state().LogPath, dir.appDir() + "log/20250103.txt");
    EXPECT_EQ(state().DataFileName, "sample.dat");
    EXPECT_EQ(names(list1()), (QStringList{"大翔", "陽菜", "葵"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(label(1)->text(), "チャット 初心者 ルームに入室しています。");
    EXPECT_EQ(label(2)->text(), "入室中： 3 人");
    EXPECT_TRUE(label(1)->font().bold());
    EXPECT_TRUE(label(2)->font().bold());
    // With no log for today, the view starts with the room's header and a line break.
    EXPECT_EQ(log(), kSampleHeader + NL);
    EXPECT_EQ(text1()->fontSize(), 9);
    EXPECT_EQ(state().AutoTageMode, 0);
    EXPECT_EQ(action(QStringLiteral("menu_autotage"))->text(), "オートターゲット－オフ");
    EXPECT_EQ(imageSlot(QStringLiteral("atage")), 3);
    EXPECT_EQ(w<QPushButton>(QStringLiteral("Command1"))->text(), "送信");
    EXPECT_EQ(text2()->text(), "");
    EXPECT_EQ(form->focusWidget(), text2()) << "the input line has the focus";
    EXPECT_FALSE(state().LogDeleted);
    EXPECT_TRUE(state().UndoLog.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Startup, ARoomOfFiveWithTheTwoSpecialTags) {
    dir.write("data/five.dat", fixture("chat_window/five.dat"));
    writeSettings(settingsLine(dir, "five.dat", "0"));
    open();
    EXPECT_EQ(names(list1()), (QStringList{"一郎", "二郎", "三郎", "四郎", "五郎"}));
    // Five names are listed but two carry special tags, so 5 - 2 = 3 count as present.
    EXPECT_EQ(label(2)->text(), "入室中： 3 人");
    EXPECT_EQ(label(1)->text(), "チャット \"新人\"歓迎 ルームに入室しています。") << "quote entities decoded";
    EXPECT_EQ(state().Room.ParticipantTag[3], "★");
    EXPECT_EQ(state().LogPath, dir.appDir() + "log/20250103.log");
    EXPECT_EQ(log(), QStringLiteral("== \"新人\"歓迎 2025/01/03 ==") + NL + "---" + NL);
    post(QStringLiteral("よろしく"));
    EXPECT_TRUE(log().endsWith(QStringLiteral("[一郎] よろしく") + NL));
}

TEST_F(Startup, AMissingRoomFileFallsBackToTheSample) {
    // The folder has to exist: without it the stored name would be kept, as the next test shows.
    QDir().mkpath(dir.file("data"));
    writeSettings(settingsLine(dir, "gone.dat", "0"));
    open();
    EXPECT_EQ(state().DataFileName, "sample.dat");
    EXPECT_EQ(names(list1()), (QStringList{"大翔", "陽菜", "葵"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    ASSERT_TRUE(form->close());
    // Closing stores the name that was really used, so the missing room is not looked for again at
    // the next start.
    EXPECT_TRUE(dir.read("init.ini").startsWith("\"2.0\",\"sample.dat\","));
}

TEST_F(Startup, AMissingDataDirectoryKeepsTheFileName) {
    writeSettings(settingsLine(dir, "mine.dat", "0"));
    open();
    EXPECT_TRUE(QFileInfo(dir.file("data")).isDir());
    // The name stays although the people shown are those of the sample.
    EXPECT_EQ(state().DataFileName, "mine.dat");
    EXPECT_EQ(label(2)->text(), "入室中： 3 人");
}

TEST_F(Startup, StoredModes) {
    // The stored number is cut, not rounded: 2.9 gives 2, whereas 3 would have been turned into 0.
    // Values such as 4 and -7 stay in the state but show the caption and image of the off mode.
    struct Case {
        const char* stored;
        int mode;
        QString caption;
        int image;
        int selected;
    } cases[] = {
        {"0", 0, QStringLiteral("オートターゲット－オフ"), 3, 0},
        {"1", 1, QStringLiteral("オートターゲット－順番"), 4, 0}, // even with the ignore tag
        {"2", 2, QStringLiteral("オートターゲット－乱数"), 5, 1}, // never the ignore tag
        {"3", 0, QStringLiteral("オートターゲット－オフ"), 3, 0},
        {"4", 4, QStringLiteral("オートターゲット－オフ"), 3, 0},
        {"2.9", 2, QStringLiteral("オートターゲット－乱数"), 5, 1},
        {"-7", -7, QStringLiteral("オートターゲット－オフ"), 3, 0},
    };
    dir.write("data/r.dat",
              roomFile({"t", "txt", "h", "f", "%C %Q", "-"}, {{"A", "---"}, {"B", ""}, {"C", "---"}}));
    for (const Case& c : cases) {
        writeSettings(settingsLine(dir, "r.dat", QString::fromLatin1(c.stored)));
        // Filled again for each start, because two of the rounds, 2 and 2.9, run in random mode
        // and use the draws.
        random.values = {0.0, 0.5}; // mode 2: picks A, walks on to B
        open();
        EXPECT_EQ(state().AutoTageMode, c.mode) << c.stored;
        EXPECT_EQ(action(QStringLiteral("menu_autotage"))->text(), c.caption) << c.stored;
        EXPECT_EQ(imageSlot(QStringLiteral("atage")), c.image) << c.stored;
        EXPECT_EQ(selected(), c.selected) << c.stored;
    }
}

TEST_F(Startup, TodaysLogIsLoadedExactlyWithoutHeader) {
    // The last line has no line break, and the view must not add one.
    const QString stored = QStringLiteral("前の行\r\n途中の行\r\n最後の行、改行なし");
    dir.write(todayLogPath(), toCp932(stored));
    open();
    EXPECT_EQ(log(), stored);
}

TEST_F(Startup, AnEmptyLogFileGivesAnEmptyView) {
    // An existing empty log is not the same as no log: it is taken as it stands, so no header is
    // added.
    dir.write(todayLogPath(), QByteArray());
    open();
    EXPECT_EQ(log(), "");
}

TEST_F(Startup, AnUnreadableRoomFileAnsweredNoLeavesNoRoom) {
    QDir().mkpath(dir.file("data/sample.dat")); // a directory where the file should be
    dialogs.answer(Answer::No);
    open();
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("データファイルの読み込み時に、エラー70が発生しました。") + NL +
                          QStringLiteral("サンプルデータをセットしますか？")});
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNo);
    // Answering No leaves no room at all, so the list is empty, nobody is selected, the labels
    // have gaps where the title and the count belong, and the log's name ends in the period for
    // want of an extension. Only the file name is kept.
    EXPECT_EQ(list1()->count(), 0);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(label(1)->text(), "チャット  ルームに入室しています。");
    EXPECT_EQ(label(2)->text(), "入室中：  人");
    EXPECT_EQ(state().LogPath, dir.appDir() + "log/20250103.");
    EXPECT_EQ(state().DataFileName, "sample.dat");
    EXPECT_EQ(log(), NL) << "an empty header and a line break";
    // Drops the start-up question, so that the next check sees only what posting brings up.
    dialogs.clear();
    post(QStringLiteral("誰も"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("発言者が選択されていません。")});
}

TEST_F(Startup, AnUnreadableRoomFileAnsweredYesGivesTheSample) {
    // The file holds a valid room of five, so finding the three sample names proves that they come
    // from the built-in sample and not from this file.
    dir.write("data/sample.dat", fixture("chat_window/five.dat"));
    const QString roomPath = dir.appDir() + "data/sample.dat";
    // Only opening this one file for reading fails. The device error must appear in the message as
    // 57, where a directory in its place gives 70.
    ScopedFileFault fault([&](FileOp op, const QString& path) {
        return op == FileOp::OpenRead && path == roomPath ? FileError::DeviceIO : 0;
    });
    dialogs.answer(Answer::Yes);
    open();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("エラー57が発生しました。")));
    EXPECT_EQ(names(list1()), (QStringList{"大翔", "陽菜", "葵"}));
    EXPECT_EQ(label(2)->text(), "入室中： 3 人");
    EXPECT_EQ(state().DataFileName, "sample.dat");
}

TEST_F(Startup, ARoomFileWithoutExtensionOrEndingEarly) {
    dir.write("data/a.dat", fixture("chat_window/no_extension.dat"));
    dir.write("data/b.dat", fixture("chat_window/ends_early.dat"));
    writeSettings(settingsLine(dir, "a.dat", "0"));
    open();
    EXPECT_EQ(state().LogPath, dir.appDir() + "log/20250103.");
    writeSettings(settingsLine(dir, "b.dat", "0"));
    open();
    // A room file that stops early is used as far as it goes, without a question.
    EXPECT_EQ(names(list1()), (QStringList{"甲", "乙"}));
    EXPECT_EQ(label(1)->text(), "チャット 途中 ルームに入室しています。");
    EXPECT_EQ(label(2)->text(), "入室中： 2 人");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Startup, AShortSettingsFileAndAFontSizeThatIsNoNumber) {
    // The line stops after the mode. What was read still counts, and the missing fields fall back
    // to an empty folder and a size of 0.
    writeSettings(QStringLiteral("\"2.0\",\"sample.dat\",1"));
    open();
    EXPECT_EQ(state().AutoTageMode, 1);
    EXPECT_EQ(state().SaveDir, "");
    EXPECT_EQ(text1()->fontSize(), QFont().pointSizeF())
        << "a missing size counts as 0, which the view ignores";
    // The words inf and nan are included because a conversion to a floating-point number can
    // accept them, and they must still not reach the view.
    for (const char* notANumber : {"\"big\"", "inf", "nan", "\"\""}) {
        writeSettings(
            QStringLiteral("\"2.0\",\"sample.dat\",0,%1,\"/x/\",\"a\"").arg(QLatin1String(notANumber)));
        open();
        EXPECT_EQ(text1()->fontSize(), QFont().pointSizeF())
            << notANumber << ": the size the view had before";
    }
    writeSettings(QStringLiteral("\"2.0\",\"sample.dat\",0,14,\"/x/\",\"a\""));
    open();
    EXPECT_EQ(text1()->fontSize(), 14);
}

// A stored size the view cannot show (nothing at all at 1e308) starts at the nearest limit of
// the font commands; sizes it can show are kept, the first font command bringing them in.
TEST_F(Startup, AStoredFontSizeTheViewCannotShowStartsAtTheFontCommandsLimit) {
    // The sizes from 2 to 100 are kept. Just outside, 101 becomes 20 and 1.9 becomes 5, the limits
    // of the font commands. Zero and negative sizes are ignored, which leaves the default font's
    // size.
    const std::pair<const char*, double> cases[] = {
        {"1e308", 20},
        {"101", 20},
        {"100", 100},
        {"30", 30},
        {"3", 3},
        {"2", 2},
        {"1.9", 5},
        {"1e-300", 5},
        {"0", QFont().pointSizeF()},
        {"-4", QFont().pointSizeF()},
    };
    for (const auto& [stored, size] : cases) {
        writeSettings(QStringLiteral("\"2.0\",\"sample.dat\",0,%1,\"/x/\",\"a\"").arg(QLatin1String(stored)));
        open();
        EXPECT_EQ(text1()->fontSize(), size) << stored;
        ASSERT_TRUE(form->close());
        // The text before the size is the mode field, 0. The corrected size is what gets stored,
        // so a value like 1e308 does not survive the first close.
        EXPECT_TRUE(dir.read("init.ini").contains(",0," + QByteArray::number(size) + ",")) << stored;
    }
}

// The extension of the room file is the log's name: one holding "/" would lead today's log out
// of log/ (here through a folder log/20250103.d). It is filtered as the editor filters a typed one.
TEST_F(Startup, ARoomFilesExtensionNeverLeadsTheLogOutOfItsFolder) {
    // Unfiltered, the log's path would be log/20250103.d/../../escaped, which leads to a file
    // named escaped beside log/. Taking out the slashes leaves d....escaped, a plain file name.
    dir.write("data/r.dat", roomFile({"t", "d/../../escaped", "h", "f", "%C %Q", "-"}, {{"A", ""}}));
    // That path leads out only if this folder exists, so without it the checks below would prove
    // nothing.
    QDir().mkpath(dir.file("log/20250103.d"));
    writeSettings(settingsLine(dir, "r.dat", "0"));
    open();
    EXPECT_EQ(state().Room.LogExtension, "d....escaped");
    EXPECT_EQ(state().LogPath, dir.appDir() + "log/20250103.d....escaped");
    // A post and a close make sure that a log is really written, so the place where it lands can
    // be checked.
    post("hi");
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(dir.read("log/20250103.d....escaped").endsWith("A hi\r\n"));
    EXPECT_FALSE(dir.exists("escaped"));
    EXPECT_TRUE(QDir(dir.file("log/20250103.d")).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
