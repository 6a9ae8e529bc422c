// The data file picker: listing, loading into the editor, rename and delete.
#include "durability/FileErrors.h"
#include "tests/room_editor/PickerTestSupport.h"
#include "tests/support/AccessibleNames.h"

#include <QApplication>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Expected start of the help text. A test appends a line break and a sample line built from the
// loaded message format, so "%C%V「%Q」" must end the text with "[名前][タグ]「[発言]」".
const QString kHelp6 =
    u"『発言の書式』発言は一番下の行のように出力されます。%Qはかならず入れてください。"_s + NL +
    u"%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒 %N：改行 %C：名前 %V：タグ %Q：発言"_s;

} // namespace

// An empty directory and a missing one look the same to the user: same caption, and in both OK has
// nothing to load and just closes.
TEST_F(Picker, EmptyOrMissingDataDirectory) {
    openPicker();
    EXPECT_EQ(picker->windowTitle(), u"データファイルが存在しません"_s);
    EXPECT_EQ(files()->count(), 0);
    picker.reset();
    QDir(state.DataDir).removeRecursively();
    openPicker();
    EXPECT_EQ(picker->windowTitle(), u"データファイルが存在しません"_s);
    // Opening the picker must have made the directory again, since it was removed just above.
    EXPECT_TRUE(QDir(state.DataDir).exists());
    press("Command1");
    EXPECT_TRUE(pickerClosed());
    expectEditorUnchanged();
}

// Names come back sorted although b.dat is written first. The subdirectory and the file next to
// the data directory must not show up.
TEST_F(Picker, ListsTheRegularFilesOfTheDataDirectory) {
    putData(u"b.dat"_s, "x");
    putData(u"a.dat"_s, "x");
    putData(u"noext"_s, "x");
    QDir().mkpath(state.DataDir + u"sub"_s);
    dir.write(u"outside.dat"_s, "x");
    openPicker();
    EXPECT_EQ(picker->windowTitle(), u"データファイル読み込み"_s);
    EXPECT_EQ(names(), (QStringList{u"a.dat"_s, u"b.dat"_s, u"noext"_s}));
    EXPECT_EQ(picker->selectedFile(), QString());
    // The list has the focus although no row is selected, so the arrow keys work at once without a
    // click.
    EXPECT_EQ(QApplication::focusWidget(), files());
    const std::pair<const char*, QString> captions[] = {{"Command1", u"OK"_s},
                                                        {"Command2", u"Cancel"_s},
                                                        {"Command3", u"リネーム"_s},
                                                        {"Command4", u"削除"_s}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(picker->findChild<QPushButton*>(QLatin1String(name))->text(), caption);
    EXPECT_TRUE(picker->isModal());
    EXPECT_TRUE(picker->windowFlags().testFlag(Qt::Tool));
}

// A file is present here, so this covers a list with rows but no selection, unlike the empty
// directory above.
TEST_F(Picker, OkWithoutASelectionClosesAndChangesNothing) {
    putFixture(u"quoted.dat"_s);
    openPicker();
    press("Command1");
    EXPECT_TRUE(pickerClosed());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    expectEditorUnchanged();
}

TEST_F(Picker, LoadsAWholeFileIntoTheEditor) {
    putFixture(u"quoted.dat"_s);
    openPicker();
    pick(u"quoted.dat"_s);
    press("Command1");
    EXPECT_TRUE(pickerClosed());
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(text(1)->text(), u"quoted.dat"_s);
    // The title arrives with real quotation marks, while the extension checked next still holds
    // its entity as text.
    EXPECT_EQ(text(2)->text(), u"\"引用\"の部屋"_s);
    EXPECT_EQ(text(3)->text(), u"h&quot;t"_s) << "the extension is not decoded";
    EXPECT_EQ(multi(4)->toPlainText(), u"【%T】%N%Y/%M/%D"_s) << "%N stays text";
    EXPECT_EQ(multi(5)->toPlainText(), u"作成 %H:%I"_s);
    EXPECT_EQ(text(6)->text(), u"%C%V「%Q」"_s);
    EXPECT_EQ(text(7)->text(), u"<HR>"_s);
    // A row is the name, four spaces and the tag. 太郎 has no tag, so its row ends in the bare four
    // spaces.
    EXPECT_EQ(entries(), (QStringList{u"太郎    "_s, u"花子    >>>"_s, u"次郎    ---"_s}));
    EXPECT_EQ(editor->selectedParticipant(), -1);
    // The sample line follows the message format just loaded, so it also proves that the help text
    // is refreshed by a load.
    EXPECT_EQ(help(), kHelp6 + NL + u"[名前][タグ]「[発言]」"_s);

    // Saved again, the header keeps its stored form.
    click("Command5");
    EXPECT_EQ(state.Room.HeaderTemplate, u"【%T】%N%Y/%M/%D"_s);
    EXPECT_EQ(state.Room.RoomTitle, u"\"引用\"の部屋"_s);
    EXPECT_EQ(state.DataFileName, u"quoted.dat"_s);
}

// The participants read before the file ends are kept and the file name is taken over, but the
// title, extension and message format remain those the editor had before the load.
TEST_F(Picker, AFileEndingAmongTheParticipantsFillsOnlyTheNameAndTheList) {
    putFixture(u"no_end_mark.dat"_s);
    openPicker();
    pick(u"no_end_mark.dat"_s);
    press("Command1");
    EXPECT_EQ(dialogs.messages(), QStringList{u"エラー:データが不足しています。"_s});
    EXPECT_TRUE(pickerClosed());
    EXPECT_EQ(text(1)->text(), u"no_end_mark.dat"_s);
    EXPECT_EQ(entries(), (QStringList{u"一    "_s, u"二    "_s, u"三    "_s, u"四    "_s}));
    // These three values belong to the sample room the editor was opened with, not to the broken
    // file.
    EXPECT_EQ(text(2)->text(), u"初心者"_s);
    EXPECT_EQ(text(3)->text(), u"txt"_s);
    EXPECT_EQ(text(6)->text(), u"%C > %Q(%M/%D %W %H:%I:%S)"_s);

    // A second load in the same run reads its file normally.
    putFixture(u"quoted.dat"_s);
    // The error from the first load is dropped here, so an empty dialog record below can only mean
    // that the second load was silent.
    dialogs.clear();
    openPicker();
    pick(u"quoted.dat"_s);
    press("Command1");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(text(2)->text(), u"\"引用\"の部屋"_s);
}

// Compared with a file that ends among the participants, the same message appears, but here even
// the name box keeps its old content.
TEST_F(Picker, AFileEndingBeforeTheParticipantsChangesNothing) {
    putFixture(u"three_lines.dat"_s);
    openPicker();
    pick(u"three_lines.dat"_s);
    press("Command1");
    EXPECT_EQ(dialogs.messages(), QStringList{u"エラー:データが不足しています。"_s});
    expectEditorUnchanged();
}

// Surplus participants are dropped without a message, and the load still counts as complete: the
// title is taken over too.
TEST_F(Picker, MoreThanThirtyParticipantsFillTheListWithTheFirstThirty) {
    putFixture(u"thirty_five.dat"_s);
    openPicker();
    pick(u"thirty_five.dat"_s);
    press("Command1");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // A wrong count must end the test here, because first() and last() below need a list that is
    // not empty.
    ASSERT_EQ(list()->count(), 30);
    EXPECT_EQ(entries().first(), u"p01    t01"_s);
    EXPECT_EQ(entries().last(), u"p30    t30"_s);
    EXPECT_EQ(text(2)->text(), u"満員"_s);
}

// BadFileName has a message of its own; the other codes fall back to the general text with their
// number, so PermissionDenied shows 70 and FileNotFound shows 53.
TEST_F(Picker, OtherReadFailuresAreReportedByNumber) {
    putFixture(u"quoted.dat"_s);
    struct Case {
        int error;
        QString message;
    } const cases[] = {{FileError::BadFileName, u"エラー:ファイルが存在しません"_s},
                       {FileError::PermissionDenied, u"エラー70が発生しました。"_s},
                       {FileError::FileNotFound, u"エラー53が発生しました。"_s}};
    for (const Case& c : cases) {
        dialogs.clear();
        openPicker();
        pick(u"quoted.dat"_s);
        {
            // The fault hits only opening for reading and returns 0, no error, for other
            // operations. Its scope covers just the OK press, so the listing made by openPicker
            // runs undisturbed and the next round starts without it.
            ScopedFileFault fault(
                [&](FileOp op, const QString&) { return op == FileOp::OpenRead ? c.error : 0; });
            press("Command1");
        }
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        // A failed load closes the picker just as a successful one does; only the editor's content
        // tells them apart.
        EXPECT_TRUE(pickerClosed());
        expectEditorUnchanged();
    }
}

TEST_F(Picker, EnterAndDoubleClickLoadEscapeCloses) {
    putFixture(u"quoted.dat"_s);
    openPicker();
    pick(u"quoted.dat"_s);
    QTest::keyClick(files(), Qt::Key_Return);
    EXPECT_TRUE(pickerClosed());
    EXPECT_EQ(text(1)->text(), u"quoted.dat"_s);

    // The name box is set to another value first. Otherwise the name left by the previous load
    // would make the next check pass even if nothing was loaded.
    text(1)->setText(u"sample.dat"_s);
    openPicker();
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
    // the list widget itself.
    const QPoint at = files()->visualItemRect(files()->item(0)).center();
    QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, at); // a double-click starts with a press
    QTest::mouseDClick(files()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(pickerClosed());
    EXPECT_EQ(text(1)->text(), u"quoted.dat"_s);

    text(1)->setText(u"sample.dat"_s);
    openPicker();
    pick(u"quoted.dat"_s);
    QTest::keyClick(picker->findChild<QPushButton*>(u"Command1"_s), Qt::Key_Escape);
    EXPECT_FALSE(pickerClosed()) << "Escape closes only from the file list";
    QTest::keyClick(files(), Qt::Key_Escape);
    EXPECT_TRUE(pickerClosed());
    // Escape ends with Rejected, whereas a load ends with Accepted.
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    EXPECT_EQ(text(1)->text(), u"sample.dat"_s);
}

// With no row selected, Down goes to the first row, quoted.dat, which sorts before
// thirty_five.dat. Key_Enter is the keypad key; the Return key is covered by the test above.
TEST_F(Picker, DownAndEnterLoadTheFirstFile) {
    putFixture(u"quoted.dat"_s);
    putFixture(u"thirty_five.dat"_s);
    openPicker();
    QTest::keyClick(files(), Qt::Key_Down);
    EXPECT_EQ(picker->selectedFile(), u"quoted.dat"_s);
    QTest::keyClick(files(), Qt::Key_Enter);
    EXPECT_TRUE(pickerClosed());
    EXPECT_EQ(text(1)->text(), u"quoted.dat"_s);
}

// A file is selected before Cancel, which shows that selecting alone does not touch the editor.
TEST_F(Picker, CancelChangesNothing) {
    putFixture(u"quoted.dat"_s);
    openPicker();
    pick(u"quoted.dat"_s);
    press("Command2");
    EXPECT_TRUE(pickerClosed());
    expectEditorUnchanged();
}

TEST_F(Picker, DeleteOnlyOnYesAndTheListIsRefreshedWhateverTheAnswer) {
    putData(u"a.dat"_s, "A");
    openPicker();
    // In the first round new.dat is created while the picker is already open, so finding it in the
    // list after the answer No proves that the directory was read again.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.clear();
        putData(u"new.dat"_s, "N");
        pick(u"a.dat"_s);
        dialogs.answer(a);
        press("Command4");
        // The checks below index the first dialog, so the test must stop here if none was shown.
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].prompt, u"a.datを削除しても良いですか？"_s);
        EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(names(), (QStringList{u"a.dat"_s, u"new.dat"_s}));
    }
    pick(u"a.dat"_s);
    dialogs.answer(Answer::Yes);
    press("Command4");
    EXPECT_EQ(names(), QStringList{u"new.dat"_s});
    EXPECT_FALSE(dir.exists(u"data/a.dat"_s));
    // Deleting leaves the picker open, so that further files can be handled in the same visit.
    EXPECT_FALSE(pickerClosed());
    EXPECT_EQ(picker->windowTitle(), u"データファイル読み込み"_s)
        << "the caption is set only when the picker opens";
}

// Unlike OK, which closes the picker without a selection, these two buttons leave the list as it
// is and ask nothing.
TEST_F(Picker, RenameAndDeleteWithNothingSelectedDoNothing) {
    putData(u"a.dat"_s, "A");
    openPicker();
    press("Command3");
    press("Command4");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(names(), QStringList{u"a.dat"_s});
}

TEST_F(Picker, TheCurrentRoomFileMayBeRenamedOrDeleted) {
    putData(u"sample.dat"_s, "S");
    openPicker();
    pick(u"sample.dat"_s);
    dialogs.type(u"renamed.dat"_s);
    press("Command3");
    pick(u"renamed.dat"_s);
    dialogs.answer(Answer::Yes);
    press("Command4");
    EXPECT_TRUE(names().isEmpty());
    // Renaming and deleting act on the directory only. The running room keeps its old file name
    // and title even though that file is now gone.
    EXPECT_EQ(state.DataFileName, u"sample.dat"_s);
    EXPECT_EQ(state.Room.RoomTitle, u"初心者"_s);
}

// Loading shows the name as it is on disk; the comma is replaced only when the editor saves. So
// a,b.dat is shown, and a，b.dat is written and becomes the current room file.
TEST_F(Picker, ANameWithACommaIsSavedWithAFullWidthComma) {
    putFixture(u"quoted.dat"_s, u"a,b.dat"_s);
    openPicker();
    pick(u"a,b.dat"_s);
    press("Command1");
    EXPECT_EQ(text(1)->text(), u"a,b.dat"_s);
    click("Command5");
    EXPECT_TRUE(dir.exists(u"data/a，b.dat"_s));
    EXPECT_EQ(state.DataFileName, u"a，b.dat"_s);
}

TEST_F(Picker, EveryControlOfTheEditorAndThePickerHasAName) {
    openPicker();
    EXPECT_EQ(unnamedFocusableControls(editor.get()), QStringList());
    EXPECT_EQ(unnamedFocusableControls(picker.get()), QStringList());
}
