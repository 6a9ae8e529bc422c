/*
 * Drives the save dialog through its controls and checks what a save leaves behind: the bytes on
 * disk, the remembered template and directory, the dialog's result and the messages shown. A test
 * first puts files into `dir` and settings into `state`, because opening the form is what loads
 * them, and queues the replies to expected questions before the click that raises them. Saving and
 * applying write back to `state`; building a name, cancelling, declining an overwrite and failing
 * do not. The expected names hold only while the fixture's date is 3 January 2025.
 */
#include "durability/FileErrors.h"
#include "tests/save_dialog/SaveDialogTestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemModel>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Ends in a line break already, so a saved copy of it ends in two.
const QString kLog = QStringLiteral("line 1") + NL + QStringLiteral("line 2") + NL;

// Lists hidden and system entries as well, so a dot-named temporary file left by a save, or a
// dangling link, makes a comparison fail. Sorting by name lets the result be compared with a
// literal list.
QStringList entries(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

// Polls instead of blocking: qWait runs the event loop, without which background results would not
// arrive. The condition is tested before the deadline, so one that already holds returns at once,
// and one that comes true during the last sleep still counts.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

using Save = SaveDialogTest;

TEST_F(Save, DefaultTemplateSavesUnderTheDateAndRemembers) {
    open(kLog);
    EXPECT_EQ(text1()->text(), "20250103.TXT");
    EXPECT_EQ(text2()->text(), "%Y%M%D.TXT");
    EXPECT_EQ(dir1()->path(), saveDir());
    // The template is changed without building the name, so the name box keeps 20250103.TXT. The
    // file must take its name from that box, while the new template is only remembered.
    retype(text2(), QStringLiteral("%T.%K"));
    click("Command2");
    EXPECT_TRUE(closed());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(entries(saveDir()), QStringList{"20250103.TXT"});
    EXPECT_EQ(dir.read("20250103.TXT"), kLog.toLatin1() + "\r\n");
    // The template box is remembered, not the name that was written; the directory without its "/".
    EXPECT_EQ(state.SaveNameTemplate, "%T.%K");
    EXPECT_EQ(state.SaveDir, saveDir());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// %K follows the room's setting, whereas the literal .TXT of the default template stays whatever
// the room uses. Both settings must be in place before open(), which builds the name from them.
TEST_F(Save, TemplateEndingInExtensionCodeTakesTheRoomsExtension) {
    state.Room.LogExtension = QStringLiteral("html");
    state.SaveNameTemplate = QStringLiteral("%Y%M%D.%K");
    open();
    EXPECT_EQ(text1()->text(), "20250103.html");
}

// The template is expanded into the name box by the button or by Enter, and nothing is stored or
// written. For 3 January the day gives "03" and the month "01", both padded to two digits.
TEST_F(Save, BuildingTheNameChangesOnlyTheNameBox) {
    open();
    retype(text2(), QStringLiteral("%T-%D.%K"));
    click("Command3");
    EXPECT_EQ(text1()->text(), "初心者-03.txt");
    EXPECT_EQ(text2()->text(), "%T-%D.%K");
    EXPECT_FALSE(closed());

    retype(text2(), QStringLiteral("%M.%K"));
    QTest::keyClick(text2(), Qt::Key_Return); // Enter in the template box builds the name
    EXPECT_EQ(text1()->text(), "01.txt");
    EXPECT_FALSE(closed());
    EXPECT_EQ(state.SaveNameTemplate, "%Y%M%D.TXT");
    EXPECT_TRUE(entries(saveDir()).isEmpty());
}

// Key_Enter is the keypad key; the template box is tested with Key_Return. The same press means
// different things in the two boxes: here it saves, there it only builds the name.
TEST_F(Save, EnterInTheNameBoxSaves) {
    open();
    retype(text1(), QStringLiteral("typed.txt"));
    QTest::keyClick(text1(), Qt::Key_Enter);
    EXPECT_TRUE(closed());
    EXPECT_EQ(entries(saveDir()), QStringList{"typed.txt"});
}

TEST_F(Save, ForbiddenCharactersBecomeFullWidthInTheChosenDirectory) {
    // Makes a real directory named sub, so that "sub/x.txt" would have somewhere to go if its
    // slash were taken as a separator.
    dir.write("sub/keep", "");
    struct Case {
        const char* typed;
        // Replacement is character by character: a slash becomes ／, a backslash becomes ￥ and a
        // straight quote becomes “. Since no separator survives, "../up.txt" turns into the plain
        // file name "..／up.txt".
        const char* written;
    } const cases[] = {
        {R"(a\b:c.txt)", "a￥b：c.txt"},
        {"../up.txt", "..／up.txt"},
        {"sub/x.txt", "sub／x.txt"},
        {R"(q"|,;*?<>.txt)", "q“｜，；＊？＜＞.txt"},
    };
    for (const Case& c : cases) {
        open();
        retype(text1(), QString::fromUtf8(c.typed));
        click("Command2");
        EXPECT_TRUE(closed()) << c.typed;
        EXPECT_TRUE(dir.exists(QString::fromUtf8(c.written))) << c.typed;
    }
    // Nothing went up a level or into sub.
    EXPECT_EQ(entries(dir.file("sub")), QStringList{"keep"});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(saveDir()).dir().filePath("up.txt")));
    // Four saved files and the directory sub make five entries.
    EXPECT_EQ(entries(saveDir()).size(), 5);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// One CR LF is added whatever the log ends with; existing line breaks are neither trimmed nor
// merged. "a\r\nb" therefore gains its only final break, and an empty log still gives a file of
// two bytes.
TEST_F(Save, TrailingLineBreaksAreKept) {
    struct Case {
        QString log;
        QByteArray bytes;
    } const cases[] = {
        {QStringLiteral("a\r\nb\r\n"), "a\r\nb\r\n\r\n"}, // after a post: two line breaks
        {QStringLiteral("a\r\nb"), "a\r\nb\r\n"},
        {QStringLiteral("a\r\n\r\n\r\n"), "a\r\n\r\n\r\n\r\n"},
        {QString(), "\r\n"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A separate name for each case keeps the overwrite question from coming up. The number is
        // raised here and reused when the file is read back, so the two names must be built alike.
        state.SaveNameTemplate = QStringLiteral("copy%1.txt").arg(++i);
        open(c.log);
        click("Command2");
        EXPECT_EQ(dir.read(QStringLiteral("copy%1.txt").arg(i)), c.bytes) << i;
    }
}

// Compared as raw bytes, because the characters are ones on which converters differ: a circled
// digit, the full-width tilde, half-width kana and the full-width yen sign. The emoji has no code
// in CP932, so the fixture also fixes what is written in its place.
TEST_F(Save, WritesTheLogInCp932) {
    open(QStringLiteral("こんにちは①～ｱ\r\nアー￥\U0001F600\r\n"));
    click("Command2");
    EXPECT_EQ(dir.read("20250103.TXT"), fixture("save_dialog/cp932_copy.txt"));
}

// Only an empty name is turned away. Spaces are neither trimmed nor counted as empty, so the file
// name is exactly three spaces.
TEST_F(Save, NameOfSpacesIsSaved) {
    open();
    retype(text1(), QStringLiteral("   "));
    click("Command2");
    EXPECT_TRUE(closed());
    EXPECT_TRUE(dir.exists("   "));
}

TEST_F(Save, MissingDirectoryReportsPathNotFound) {
    dir.write("gone/x", "");
    state.SaveDir = dir.file("gone");
    open();
    // Must hold before the directory is removed: a SaveDir that is already missing when the dialog
    // opens is skipped, and the save would then go somewhere else.
    ASSERT_EQ(dir1()->path(), dir.file("gone"));
    ASSERT_TRUE(QDir(dir.file("gone")).removeRecursively());
    QTest::qWait(300); // the tree may notice the removal meanwhile; the path shown stays
    EXPECT_EQ(dir1()->path(), dir.file("gone"));
    retype(text2(), QStringLiteral("changed"));
    click("Command2");
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("エラーが起きました。") + NL +
                          QStringLiteral("パスが存在しないようです。") + NL +
                          QStringLiteral("正しく保存されているかどうか確認してください。")});
    // A failed save closes the dialog as rejected, unlike a missing name or a declined overwrite,
    // which leave it open for another try.
    EXPECT_TRUE(closed());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(state.SaveNameTemplate, "%Y%M%D.TXT");
    EXPECT_EQ(state.SaveDir, dir.file("gone"));
    // The save must not bring the missing directory back.
    EXPECT_FALSE(dir.exists("gone"));
}

TEST_F(Save, FailuresShowTheirDetailAndRememberNothing) {
    const QString bad = QStringLiteral("ファイル名が不正なようです。") + NL +
                        QStringLiteral("/ \\ | : , ; * ? \" < > | などは使えません。");
    struct Case {
        const char* what;
        FileOp op;
        int error;
        QString detail;
    } const cases[] = {
        {"refused name", FileOp::OpenWrite, FileError::BadFileName, bad},
        {"refused file", FileOp::OpenWrite, FileError::PermissionDenied, QString()},
        {"device error", FileOp::OpenWrite, FileError::DeviceIO, QString()},
        {"write fails part-way", FileOp::Write, FileError::DiskFull, QString()},
        {"replace fails", FileOp::Rename, FileError::DeviceIO, QString()},
    };
    // With a file already there, each case goes through the overwrite question first, and its
    // contents later show whether a failed save damaged it.
    dir.write("20250103.TXT", "old");
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answer(Answer::Yes); // overwrite
        open();
        retype(text2(), QStringLiteral("changed"));
        {
            // Fails only the operation of the current case; returning 0 lets the others through.
            // That is how the write and rename cases get past opening the file. The block ends the
            // fault before the results are checked.
            ScopedFileFault fault([&](FileOp op, const QString&) { return op == c.op ? c.error : 0; });
            click("Command2");
        }
        // The overwrite question comes first and the error second, so the error is looked up at
        // index 1.
        ASSERT_EQ(dialogs.messages().size(), 2) << c.what;
        // The line for the detail is kept even when there is none: an empty detail leaves two line
        // breaks in a row, that is, a blank line in the message.
        EXPECT_EQ(dialogs.messages()[1], QStringLiteral("エラーが起きました。") + NL + c.detail + NL +
                                             QStringLiteral("正しく保存されているかどうか確認してください。"))
            << c.what;
        EXPECT_TRUE(closed()) << c.what;
        EXPECT_EQ(state.SaveNameTemplate, "%Y%M%D.TXT") << c.what;
        // Still the directory set before the dialog opened. A successful save would have stored
        // saveDir() here, as the first test shows.
        EXPECT_EQ(state.SaveDir, dir.appDir()) << c.what;
        // The old file is whole and no temporary file is left.
        EXPECT_EQ(dir.read("20250103.TXT"), "old") << c.what;
        EXPECT_EQ(entries(saveDir()), QStringList{"20250103.TXT"}) << c.what;
    }
}

TEST_F(Save, FileSystemRefusalsGiveTheirDetail) {
    // Too long a name is a bad file name (52); a directory where the file is expected is refused (70).
    QDir().mkpath(dir.file("taken"));
    struct Case {
        QString name;
        QString detail;
        // Overwrite questions expected before the error. No entry can have the 300-character name,
        // so nothing is asked; "taken" exists, so the question comes first and the refusal only
        // after Yes.
        int questions;
    } const cases[] = {
        {QString(300, QLatin1Char('n')),
         QStringLiteral("ファイル名が不正なようです。") + NL +
             QStringLiteral("/ \\ | : , ; * ? \" < > | などは使えません。"),
         0},
        {QStringLiteral("taken"), QString(), 1},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answer(Answer::Yes);
        open();
        retype(text1(), c.name);
        click("Command2");
        EXPECT_EQ(dialogs.messages().size(), c.questions + 1);
        EXPECT_EQ(dialogs.messages().last(),
                  QStringLiteral("エラーが起きました。") + NL + c.detail + NL +
                      QStringLiteral("正しく保存されているかどうか確認してください。"));
        EXPECT_TRUE(closed());
    }
    EXPECT_EQ(entries(saveDir()), QStringList{"taken"});
    EXPECT_EQ(state.SaveDir, dir.appDir());
}

// Enter and Escape on the question decline too: a reflexive Enter keeps the file there.
TEST_F(Save, OverwriteDeclinedKeepsTheDialogAsItWas) {
    dir.write("sub/20250103.TXT", "old");
    state.SaveDir = dir.file("sub");
    const struct {
        const char* what;
        void (*reply)(ScriptedDialogs&);
    } replies[] = {
        {"No", [](ScriptedDialogs& d) { d.answer(Answer::No); }},
        {"Cancel", [](ScriptedDialogs& d) { d.answer(Answer::Cancel); }},
        {"Enter", [](ScriptedDialogs& d) { d.pressEnter(); }},
        {"Escape", [](ScriptedDialogs& d) { d.pressEscape(); }},
    };
    for (const auto& r : replies) {
        SCOPED_TRACE(r.what);
        dialogs.clear();
        // The reply has to be queued before the click, since the question is put and answered
        // while the click is being handled.
        r.reply(dialogs);
        open();
        retype(text2(), QStringLiteral("edited"));
        click("Command2");
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].prompt, kOverwriteQuestion);
        EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNoCancel);
        // Enter lands on No and Escape on Cancel, so neither key can overwrite by accident.
        EXPECT_EQ(dialogs.shown[0].enterCaption(), "いいえ");
        EXPECT_EQ(dialogs.shown[0].escapeCaption(), "キャンセル");
        EXPECT_FALSE(closed());
        EXPECT_EQ(text1()->text(), "20250103.TXT");
        EXPECT_EQ(text2()->text(), "edited");
        EXPECT_EQ(dir1()->path(), dir.file("sub"));
        EXPECT_EQ(dir.read("sub/20250103.TXT"), "old");
        EXPECT_EQ(state.SaveNameTemplate, "%Y%M%D.TXT");
        EXPECT_EQ(state.SaveDir, dir.file("sub"));
        // Declining leaves the dialog open, so it is closed here before the next round opens it
        // again.
        form->reject();
    }
    // The same file answered with Yes is replaced as a whole, which shows that the rounds above
    // were stopped by the answer and not by something else.
    dialogs.clear();
    dialogs.answer(Answer::Yes);
    open(QStringLiteral("new"));
    click("Command2");
    EXPECT_TRUE(closed());
    EXPECT_EQ(dir.read("sub/20250103.TXT"), "new\r\n");
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(Save, AnyExistingEntryIsAskedAboutEvenWhenUnreadable) {
    dir.write("20250103.TXT", "old");
    // Reading it fails, yet it exists: declining must leave it alone.
    ScopedFileFault unreadable([](FileOp op, const QString&) { return op == FileOp::OpenRead ? 70 : 0; });
    dialogs.answer(Answer::No);
    open();
    click("Command2");
    EXPECT_EQ(dialogs.messages(), QStringList{kOverwriteQuestion});
    EXPECT_FALSE(closed());
    EXPECT_EQ(dir.read("20250103.TXT"), "old");

    // A dangling symbolic link is an entry of that name too.
    ASSERT_TRUE(QFile::link(dir.file("nowhere"), dir.file("link.txt")));
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    retype(text1(), QStringLiteral("link.txt"));
    click("Command2");
    // QFile::exists follows links and reports false for one whose target is missing, so the check
    // has to look at the directory entry itself.
    EXPECT_EQ(dialogs.messages(), QStringList{kOverwriteQuestion});
    EXPECT_FALSE(closed());
}

TEST_F(Save, ApplyOnlyWithEmptyTemplateThenSaveAsksForAName) {
    dir.write("sub/keep", "");
    open();
    ASSERT_TRUE(dir1()->setPath(dir.file("sub")));
    text2()->setFocus();
    text2()->selectAll();
    QTest::keyClick(text2(), Qt::Key_Backspace);
    ASSERT_TRUE(text2()->text().isEmpty());
    // Applies the settings without writing a file, and needs no file name to do so.
    click("Command4");
    EXPECT_TRUE(closed());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // An empty template is stored as it is, with no return to the default. The next opening
    // therefore starts with an empty name box.
    EXPECT_EQ(state.SaveNameTemplate, "");
    EXPECT_EQ(state.SaveDir, dir.file("sub"));
    EXPECT_EQ(entries(dir.file("sub")), QStringList{"keep"});

    open();
    EXPECT_EQ(text1()->text(), "");
    EXPECT_EQ(text2()->text(), "");
    EXPECT_EQ(dir1()->path(), dir.file("sub"));
    click("Command2");
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("ファイル名がありません。")});
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::Ok);
    // A missing name is caught before anything is written, and the dialog stays open so that one
    // can be typed.
    EXPECT_FALSE(closed());
    EXPECT_EQ(entries(dir.file("sub")), QStringList{"keep"});
}

// The root is the one path that keeps its slash when stored; dropping it would leave an empty
// string.
TEST_F(Save, ApplyOnlyAtTheRootRemembersTheRoot) {
    open();
    ASSERT_TRUE(dir1()->setPath(QStringLiteral("/")));
    EXPECT_EQ(dir1()->path(), "/");
    click("Command4");
    EXPECT_EQ(state.SaveDir, "/");
}

TEST_F(Save, CancelRemembersNothing) {
    dir.write("sub/keep", "");
    open();
    retype(text2(), QStringLiteral("other"));
    ASSERT_TRUE(dir1()->setPath(dir.file("sub")));
    click("Command1");
    EXPECT_TRUE(closed());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(state.SaveNameTemplate, "%Y%M%D.TXT");
    EXPECT_EQ(state.SaveDir, dir.appDir());
    EXPECT_EQ(entries(saveDir()), QStringList{"sub"});
}

TEST_F(Save, DirectoryChosenInTheTreeIsWhereTheCopyGoes) {
    dir.write("chosen/keep", "");
    open();
    DirectoryList* tree = dir1();
    // The cast is unchecked and holds only as long as the tree uses a QFileSystemModel.
    const auto* model = static_cast<const QFileSystemModel*>(tree->model());
    // The tree reads directories in the background.
    ASSERT_TRUE(waitFor([&] {
        const QModelIndex i = model->index(dir.file("chosen"));
        // A row can be known to the model before it has a place on screen. Clicking before it lies
        // within the viewport would miss it or hit another row.
        return i.isValid() && tree->visualRect(i).isValid() &&
               tree->viewport()->rect().contains(tree->visualRect(i));
    }));
    const QRect item = tree->visualRect(model->index(dir.file("chosen")));
    // visualRect gives viewport coordinates, and item views take their mouse events there, so the
    // click goes to the viewport and not to the tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(tree->path(), dir.file("chosen"));
    click("Command2");
    EXPECT_TRUE(dir.exists("chosen/20250103.TXT"));
    EXPECT_EQ(state.SaveDir, dir.file("chosen"));
}

TEST_F(Save, EveryShowingStartsFromTheStoredSettings) {
    open();
    retype(text1(), QStringLiteral("typed"));
    retype(text2(), QStringLiteral("typed too"));
    click("Command1");
    // Calls show() on the existing form instead of open(), so the test fails if the settings are
    // loaded only when the form is constructed.
    form->show(); // the same window shown again loads afresh
    EXPECT_EQ(text1()->text(), "20250103.TXT");
    EXPECT_EQ(text2()->text(), "%Y%M%D.TXT");
}

} // namespace
