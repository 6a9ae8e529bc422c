/*
 * Checks the steps behind saving a copy of the log one by one, without opening the dialog. A file
 * name is built from a template, the room and the clock, then joined to a directory, and the log
 * text is written there as CP932. Writing returns an error number, 0 for success, and a separate
 * function turns such a number into the message for the user.
 */
#include "save_dialog/SaveCopy.h"
#include "tests/support/EngineTest.h"

#include "durability/FileErrors.h"
#include "tests/save_dialog/SaveDialogTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct SaveCopy : parlevo::test::EngineTest {
    void SetUp() override {
        setConstants(state);
        makeSampleRoom(state);
    }
};

// The clock stands at 9:05:07 on Friday 3 January 2025 and each part is padded to two digits, so
// %H%I%S gives 090507.
TEST_F(SaveCopy, NameFromTemplate) {
    struct Case {
        const char* extension;
        const char* nameTemplate;
        const char* name;
    } const cases[] = {
        // The default template ignores the room's extension.
        {"txt", "%Y%M%D.TXT", "20250103.TXT"},
        {"html", "%Y%M%D.TXT", "20250103.TXT"},
        // A period and "%K" take the room's extension instead.
        {"html", "%Y%M%D.%K", "20250103.html"},
        {"log", "%T_%H%I%S.%K", "初心者_090507.log"},
        // "%K" goes first, so codes inside the extension are expanded too.
        {"%M%D", "x.%K", "x.0103"},
        // Codes the kind does not cover stay as written.
        {"txt", "%N%Q%C%W.%K", "%N%Q%C金.txt"},
        {"txt", "", ""},
    };
    for (const Case& c : cases) {
        state.Room.LogExtension = QString::fromUtf8(c.extension);
        EXPECT_EQ(buildSaveName(m, QString::fromUtf8(c.nameTemplate)), QString::fromUtf8(c.name))
            << c.nameTemplate;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SaveCopy, PathJoinsWithOneSlash) {
    struct Case {
        const char* directory;
        const char* path;
    } const cases[] = {
        {"/", "/a.txt"}, // the root already ends in one
        {"/home", "/home/a.txt"},
        {"/home/user/logs", "/home/user/logs/a.txt"},
        {"/tmp/", "/tmp/a.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinSavePath(QString::fromUtf8(c.directory), QStringLiteral("a.txt")),
                  QString::fromUtf8(c.path));
}

TEST_F(SaveCopy, FailureMessageHasDetailFor52And76Only) {
    const QString head = QStringLiteral("エラーが起きました。") + NL;
    const QString tail = NL + QStringLiteral("正しく保存されているかどうか確認してください。");
    EXPECT_EQ(saveFailureMessage(FileError::BadFileName, NL),
              head + QStringLiteral("ファイル名が不正なようです。") + NL +
                  QStringLiteral("/ \\ | : , ; * ? \" < > | などは使えません。") + tail);
    EXPECT_EQ(saveFailureMessage(FileError::PathNotFound, NL),
              head + QStringLiteral("パスが存在しないようです。") + tail);
    // Without a detail line, one line break joins head and tail, leaving no blank line between
    // them.
    for (int error :
         {FileError::FileNotFound, FileError::DeviceIO, FileError::DiskFull, FileError::PermissionDenied})
        EXPECT_EQ(saveFailureMessage(error, NL), head + tail) << error;
}

// The emoji has no CP932 form, yet the write still returns 0; the stored file settles which bytes
// stand in its place.
TEST_F(SaveCopy, WritesCp932ByteForByte) {
    TempAppDir dir;
    const QString log = QStringLiteral("こんにちは①～ｱ\r\nアー￥\U0001F600\r\n");
    ASSERT_EQ(writeLogCopy(dir.file("copy.txt"), log, NL), 0);
    EXPECT_EQ(dir.read("copy.txt"), fixture("save_dialog/cp932_copy.txt"));
}

} // namespace
