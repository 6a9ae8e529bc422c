// The picker works with any name the data directory holds, and renames as typed.
#include "tests/room_editor/PickerTestSupport.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// The byte 0x83 cannot start a UTF-8 sequence, so this name is readable only if the listing also
// tries Shift_JIS.
const QByteArray kShiftJisName("\x83\x54\x83\x93\x83\x76\x83\x8B.dat"); // サンプル.dat

struct PickerNames : Picker {
    QByteArray dataDir() const { return QFile::encodeName(state.DataDir); }
    /** A file made under its own bytes (names that are not UTF-8 cannot be committed). */
    void putNative(const QByteArray& name, const QByteArray& data) const {
        // The file is opened through POSIX with raw bytes, because a QString path would be encoded
        // again and could not carry these names.
        const int fd = ::open((dataDir() + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
        ::close(fd);
    }
    bool existsNative(const QByteArray& name) const {
        struct stat st;
        // lstat looks at the directory entry itself, so a symbolic link counts as existing even if
        // its target does not.
        return ::lstat((dataDir() + name).constData(), &st) == 0;
    }
};

TEST_F(PickerNames, AShiftJisNamedFileIsListedReadablyLoadedRenamedAndDeleted) {
    putNative(kShiftJisName, fixture(u"storage/sample_room.dat"_s));
    putNative("\x82\xA0\xFF.dat", "x"); // neither UTF-8 nor CP932
    putNative(".hidden.dat", "x");
    putData(u".parlevo-Ab12Cd"_s, "x"); // the atomic writer's temporary file
    openPicker();
    // A name that cannot be decoded as a whole gets one U+FFFD for each byte outside ASCII: 82 A0
    // FF gives three, although 82 A0 alone would be a valid Shift_JIS pair.
    EXPECT_EQ(names(), (QStringList{u".hidden.dat"_s, u"サンプル.dat"_s, u"\uFFFD\uFFFD\uFFFD.dat"_s}));

    pick(u"サンプル.dat"_s);
    press("Command1");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u"|"_s).toStdString();
    EXPECT_EQ(text(1)->text(), u"サンプル.dat"_s);
    EXPECT_EQ(entries().size(), 3);

    openPicker();
    pick(u"サンプル.dat"_s);
    dialogs.type(u"見本.dat"_s);
    press("Command3");
    EXPECT_EQ(dialogs.inputPrompts(), QStringList{u"サンプル.datの新しい名前を入力してください。"_s});
    // The new name is stored in UTF-8, and the entry under the old bytes must be gone, not left as
    // a second copy.
    EXPECT_EQ(names(), (QStringList{u".hidden.dat"_s, u"見本.dat"_s, u"\uFFFD\uFFFD\uFFFD.dat"_s}));
    EXPECT_FALSE(existsNative(kShiftJisName));
    EXPECT_TRUE(dir.exists(u"data/見本.dat"_s));

    // The shown text is not the name on disk, so deleting works only if the row remembers the
    // original bytes.
    pick(u"\uFFFD\uFFFD\uFFFD.dat"_s);
    dialogs.answer(Answer::Yes);
    press("Command4");
    EXPECT_FALSE(existsNative("\x82\xA0\xFF.dat"));
    EXPECT_EQ(names(), (QStringList{u".hidden.dat"_s, u"見本.dat"_s}));
    EXPECT_TRUE(dir.exists(u"data/.parlevo-Ab12Cd"_s)); // never listed, never touched
}

// Every file of the directory is a room the user may have saved; only the program's own
// temporary files (a write in progress, or one a killed run left) are not.
TEST_F(PickerNames, DotFilesAreListedAndOnlyTheWritersTemporaryFilesAreNot) {
    // Only .parlevo- followed by exactly six letters or digits is hidden. Five or seven
    // characters, or a dot among the six, make it an ordinary file. The order ignores case: ab12c
    // comes before Ab12Cde, which byte order would reverse.
    struct Case {
        QStringList files;
        QStringList listed;
        QString caption;
    } const cases[] = {
        {{u".lead"_s}, {u".lead"_s}, u"データファイル読み込み"_s},
        {{u".parlevo-Ab12Cd"_s}, {}, u"データファイルが存在しません"_s},
        {{u".parlevo-Ab12Cd"_s, u".parlevo-ab12c"_s, u".parlevo-Ab12Cde"_s, u".parlevo-Ab.2Cd"_s, u"..x"_s},
         {u"..x"_s, u".parlevo-Ab.2Cd"_s, u".parlevo-ab12c"_s, u".parlevo-Ab12Cde"_s},
         u"データファイル読み込み"_s},
    };
    for (const Case& c : cases) {
        QDir(state.DataDir).removeRecursively();
        QDir().mkpath(state.DataDir);
        for (const QString& f : c.files)
            putData(f, "x");
        picker.reset();
        openPicker();
        EXPECT_EQ(names(), c.listed) << c.files.join(u" "_s).toStdString();
        EXPECT_EQ(picker->windowTitle(), c.caption) << c.files.join(u" "_s).toStdString();
    }
}

// A room saved as ".lead" is the current room; the picker shows it and loads it.
TEST_F(PickerNames, ARoomSavedUnderADotNameIsListedAndLoads) {
    open();
    text(1)->setText(u".lead"_s);
    text(2)->setText(u"先頭"_s);
    click("Command5");
    ASSERT_EQ(state.DataFileName, u".lead"_s);
    open();
    // The title is emptied so that 先頭 can only come back from the file.
    text(2)->clear();
    openPicker();
    EXPECT_EQ(picker->windowTitle(), u"データファイル読み込み"_s);
    pick(u".lead"_s);
    press("Command1");
    EXPECT_TRUE(pickerClosed());
    EXPECT_EQ(text(2)->text(), u"先頭"_s);
}

TEST_F(PickerNames, RenameUsesTheAnswerAsTypedAndRefusesOnlyWhatCannotBeAName) {
    putData(u"taken.dat"_s, "T");
    // Backslashes, wildcards and the comma are kept as typed; saving from the editor, by contrast,
    // turns a comma into a full-width one. A slash, NUL, the two directory names and a name
    // already in use are refused.
    struct Case {
        QString answer;
        QString message; // empty: renamed to the answer
    } const cases[] = {
        {u"a,b.dat"_s, {}},
        {u"sub\\..\\y"_s, {}},
        {u"朝〜夜 *?.dat"_s, {}},
        {u"../escaped.dat"_s, u"名前に「/」は使えません。"_s},
        {u"/tmp/x"_s, u"名前に「/」は使えません。"_s},
        {u"a"_s + QChar(0) + u"b"_s, u"名前にNUL文字は使えません。"_s},
        {u"."_s, u"「.」と「..」は名前に使えません。"_s},
        {u".."_s, u"「.」と「..」は名前に使えません。"_s},
        {u"taken.dat"_s, u"taken.datはすでにあります。別の名前にしてください。"_s},
    };
    // Follows the one file through the rounds: room.dat becomes a,b.dat, then the backslash name,
    // then the one with wildcards, and keeps that name through the refusals.
    QString current = u"room.dat"_s;
    putData(current, "R");
    for (const Case& c : cases) {
        dialogs.clear();
        openPicker();
        pick(current);
        dialogs.type(c.answer);
        press("Command3");
        const QString now = c.message.isEmpty() ? c.answer : current;
        EXPECT_EQ(dialogs.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.answer.toStdString();
        EXPECT_TRUE(names().contains(now)) << c.answer.toStdString();
        // The content shows that the file was really moved, and the T below that the existing file
        // was not overwritten.
        EXPECT_EQ(dir.read(u"data/"_s + now), QByteArray("R")) << c.answer.toStdString();
        EXPECT_EQ(dir.read(u"data/taken.dat"_s), QByteArray("T"));
        EXPECT_FALSE(pickerClosed());
        current = now;
    }
    // Nothing may appear beside the data directory, which is where ../escaped.dat would have ended
    // up.
    EXPECT_EQ(QDir(state.AppDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"data"_s});
    EXPECT_EQ(QDir(state.DataDir).entryList(QDir::Files), (QStringList{u"taken.dat"_s, current}));
}

// The unchanged name is accepted silently, not refused as already in use, although a file of that
// name exists.
TEST_F(PickerNames, RenameWithCancelOrTheSameNameDoesNothing) {
    putData(u"a.dat"_s, "A");
    for (const QString& answer : {QString(), u"a.dat"_s}) {
        dialogs.clear();
        openPicker();
        pick(u"a.dat"_s);
        dialogs.type(answer);
        press("Command3");
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(names(), QStringList{u"a.dat"_s});
    }
}

} // namespace
