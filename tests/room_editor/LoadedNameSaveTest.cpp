// OK saves a room loaded from a file back to that very file, whatever bytes name it, and the
// name comes back at the next start.
#include "durability/NativeNames.h"
#include "formats/SettingsFile.h"
#include "tests/room_editor/PickerTestSupport.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray kShiftJis("\x89\xEF\x8B\x63\x8E\xBA.dat"); // 会議室.dat in Shift_JIS

struct LoadedNameSave : Picker {
    QByteArray dataDir() const { return QFile::encodeName(state.DataDir); }
    QByteArray roomBytes(const QString& title, const QString& extension = u"txt"_s) {
        RoomToWrite room{title, extension, u"h"_s, u"f"_s, u"%C %Q"_s, u"-"_s, {{u"A"_s, u""_s}}};
        return roomFileBytes(m, room);
    }
    void putNative(const QByteArray& name, const QByteArray& bytes) const {
        const int fd = ::open((dataDir() + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    QByteArray readNative(const QByteArray& name) const {
        const int fd = ::open((dataDir() + name).constData(), O_RDONLY);
        if (fd < 0)
            return {};
        QByteArray bytes(1 << 16, '\0');
        const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
        ::close(fd);
        bytes.truncate(n < 0 ? 0 : n);
        return bytes;
    }
    /** Removes every file of DataDir by its bytes (QDir cannot name a Shift_JIS one). */
    void emptyDataDir() const {
        for (const FileEntry& e : listFileEntries(state.DataDir).entries)
            removeNativeFile(dataDir() + e.native);
    }
    void TearDown() override {
        emptyDataDir();
        Picker::TearDown();
    }
    QString titleIn(Module1& with, const QString& fileName) { return ReadRoomFile(with, fileName).title; }
    /** The room data file name init.ini gives the next start. */
    QString dataFileNameAtNextStart() {
        EXPECT_EQ(WriteSettings(state, 9), 0);
        AppState next;
        setConstants(next);
        next.AppDir = state.AppDir;
        next.DataDir = state.DataDir;
        ReadSettings(next);
        return next.DataFileName;
    }
    /** Clicks the picker's row of the file with these bytes (two rows may show alike). */
    void pickNative(const QByteArray& name) const {
        for (int i = 0; i < files()->count(); ++i) {
            if (files()->item(i)->data(Qt::UserRole).toByteArray() == name) {
                QTest::mouseClick(files()->viewport(), Qt::LeftButton, {},
                                  files()->visualItemRect(files()->item(i)).center());
                return;
            }
        }
        ADD_FAILURE() << "no row for " << name.toHex().constData();
    }
    void retype(QLineEdit* e, const QString& s) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeText(e, s);
    }
};

TEST_F(LoadedNameSave, ARoomLoadedInThePickerIsSavedToTheFileItCameFrom) {
    struct Case {
        const char* what;
        QByteArray loaded;  // the file picked, by its bytes
        QString shown;      // as the picker lists it
        QByteArray other;   // a file beside it, another room's
        QString typed;      // typed over the name after loading; empty: left as loaded
        QByteArray savedTo; // where OK writes
        bool comesBack;     // whether the next start finds the file saved
    } const cases[] = {
        {"Shift_JIS, beside its UTF-8 twin", kShiftJis, u"会議室.dat"_s, "会議室.dat", {}, kShiftJis, false},
        {"Shift_JIS", kShiftJis, u"会議室.dat"_s, "other.dat", {}, kShiftJis, true},
        {"U+301C, beside U+FF5E", "朝〜夜.dat", u"朝〜夜.dat"_s, "朝～夜.dat", {}, "朝〜夜.dat", true},
        {"decomposed, beside composed",
         "カ\xE3\x82\x99.dat",
         u"カ\u3099.dat"_s,
         "ガ.dat",
         {},
         "カ\xE3\x82\x99.dat",
         true},
        {"renamed after loading", kShiftJis, u"会議室.dat"_s, "会議室.dat", u"会議室2.dat"_s, "会議室2.dat",
         true},
        {"renamed decomposed: composed", "x.dat", u"x.dat"_s, "other.dat", u"カ\u3099.dat"_s, "ガ.dat", true},
        {"a comma, made usable", "a,b.dat", u"a,b.dat"_s, "other.dat", {}, "a，b.dat", true},
    };
    for (const Case& c : cases) {
        emptyDataDir();
        dialogs.clear();
        putNative(c.loaded, roomBytes(u"mine"_s));
        putNative(c.other, roomBytes(u"theirs"_s));
        const QByteArray otherBefore = readNative(c.other);
        picker.reset(); // before the editor it belongs to
        open();
        openPicker();
        pickNative(c.loaded);
        EXPECT_EQ(picker->selectedFile(), c.shown) << c.what;
        press("Command1");
        ASSERT_EQ(text(1)->text(), c.shown) << c.what;
        ASSERT_EQ(text(2)->text(), u"mine"_s) << c.what;
        if (!c.typed.isEmpty())
            retype(text(1), c.typed);
        retype(text(2), u"edited"_s);
        click("Command5");
        EXPECT_TRUE(dialogs.messages().isEmpty())
            << c.what << ": " << dialogs.messages().join(u"|"_s).toStdString();
        ASSERT_FALSE(editor->isVisible()) << c.what;

        EXPECT_EQ(state.DataFileName, fromNativeName(c.savedTo)) << c.what;
        EXPECT_EQ(titleIn(m, state.DataFileName), u"edited"_s) << c.what;
        EXPECT_EQ(readNative(c.other), otherBefore) << c.what << ": the other room is left alone";
        const qsizetype files = listFileEntries(state.DataDir).entries.size();
        EXPECT_EQ(files, c.typed.isEmpty() && c.savedTo == c.loaded ? 2 : 3) << c.what;
        if (c.comesBack) {
            EXPECT_EQ(dataFileNameAtNextStart(), fromNativeName(c.savedTo)) << c.what;
        }
    }
}

// The current room's file, recovered from init.ini by its Shift_JIS bytes, shows decoded and
// is saved to itself.
TEST_F(LoadedNameSave, TheCurrentRoomsFileIsSavedToItself) {
    putNative(kShiftJis, roomBytes(u"mine"_s));
    putNative("会議室.dat", roomBytes(u"theirs"_s));
    state.DataFileName = fromNativeName(kShiftJis);
    open();
    EXPECT_EQ(text(1)->text(), u"会議室.dat"_s);
    retype(text(2), u"edited"_s);
    click("Command5");
    ASSERT_FALSE(editor->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(titleIn(m, fromNativeName(kShiftJis)), u"edited"_s);
    EXPECT_EQ(titleIn(m, u"会議室.dat"_s), u"theirs"_s);
    EXPECT_EQ(listFileEntries(state.DataDir).entries.size(), 2);
}

// An extension that came from a file is answered as a typed one: "/" and NUL are filtered out,
// so the log stays in LogDir whatever the room file held.
TEST_F(LoadedNameSave, AnExtensionFromAFileIsFilteredAsATypedOne) {
    QDir().mkpath(state.LogDir + u"20250103.d"_s);
    const std::pair<QString, QString> cases[] = {
        {u"d/../../escaped"_s, u"d....escaped"_s},
        {u"t"_s + QChar(0) + u"xt/"_s, u"txt"_s},
    };
    for (const auto& [stored, kept] : cases) {
        putNative("odd.dat", roomBytes(u"odd"_s, stored));
        picker.reset();
        open();
        openPicker();
        pick(u"odd.dat"_s);
        press("Command1");
        EXPECT_EQ(text(3)->text(), stored); // shown as it stands in the file
        click("Command5");
        ASSERT_FALSE(editor->isVisible()) << dialogs.messages().join(u"|"_s).toStdString();
        EXPECT_EQ(state.Room.LogExtension, kept);
        EXPECT_EQ(state.LogPath, state.LogDir + u"20250103."_s + kept);
        EXPECT_EQ(ReadRoomFile(m, u"odd.dat"_s).extension, kept);
    }
}

} // namespace
