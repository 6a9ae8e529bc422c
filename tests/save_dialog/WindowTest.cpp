/*
 * Checks how the save dialog looks and how it answers keys and the pointer, then how its drive
 * list and directory tree work together. It runs on the same fixture as the saving tests, so
 * `state` and `dir` are set up before open() in the same way. Choosing a drive points the tree at
 * that drive's root, and the tree's path is what a save or an apply remembers. Several tests
 * therefore change the template or the path first and then check that a key or button did, or did
 * not, carry the change into `state`.
 */
#include "platform/Twips.h"
#include "tests/save_dialog/SaveDialogTestSupport.h"
#include "tests/support/AccessibleNames.h"

#include <QApplication>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Window = SaveDialogTest;

// Converts a rectangle given in twips, 1440 to the inch, at the widget's own resolution: at 96 dpi
// the form's 3570 by 3840 twips are 238 by 256 pixels. Position and size are converted separately,
// so at other resolutions each is rounded by itself, and the layout has to do the same to match.
QRect twips(const QWidget* w, int left, int top, int width, int height) {
    const double dx = w->logicalDpiX(), dy = w->logicalDpiY();
    return QRect(twipsToPixels(left, dx), twipsToPixels(top, dy), twipsToPixels(width, dx),
                 twipsToPixels(height, dy));
}

TEST_F(Window, LaidOutInTwipsWithItsCaptions) {
    open();
    EXPECT_EQ(form->windowTitle(), "名前をつけて保存");
    const QSize size = twips(form.get(), 0, 0, 3570, 3840).size();
    EXPECT_EQ(form->size(), size);
    // Equal minimum and maximum sizes are what stop the window from being resized.
    EXPECT_EQ(form->minimumSize(), size);
    EXPECT_EQ(form->maximumSize(), size);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->isModal());

    struct Case {
        const char* name;
        int left, top, width, height;
        // Null means there is no caption to check, while an empty string is checked and must be
        // empty. A caption may be given only for a button or a label, since anything that is not a
        // button is read as a label below.
        const char* caption;
    } const cases[] = {
        {"Drive1", 120, 120, 1455, 300, nullptr},
        {"Dir1", 120, 480, 3375, 930, nullptr},
        {"Text1", 120, 1560, 3375, 270, nullptr},
        {"Command2", 120, 1920, 1095, 375, "保存"},
        {"Command1", 1320, 1920, 1095, 375, "取り消し"},
        {"Command4", 2520, 1920, 975, 375, "適用のみ"},
        {"Label1", 120, 2400, 2055, 255, "ファイル名テンプレート"},
        {"Command3", 2280, 2400, 1215, 255, "今すぐ反映"},
        {"Text2", 120, 2640, 3375, 270, nullptr},
        {"Label2", 120, 3000, 3375, 735, ""},
    };
    for (const Case& c : cases) {
        QWidget* control = w<QWidget>(c.name);
        EXPECT_EQ(control->geometry(), twips(form.get(), c.left, c.top, c.width, c.height)) << c.name;
        if (!c.caption)
            continue;
        if (auto* b = qobject_cast<QPushButton*>(control))
            EXPECT_EQ(b->text(), QString::fromUtf8(c.caption)) << c.name;
        else
            EXPECT_EQ(qobject_cast<QLabel*>(control)->text(), QString::fromUtf8(c.caption)) << c.name;
    }
    EXPECT_NE(w<QLabel>("Label2")->frameShape(), QFrame::NoFrame);
    // Checked once the dialog is shown, because that is when QDialog turns an auto-default button
    // into the default one. A default button would be pressed by Enter in the lists.
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
        EXPECT_FALSE(w<QPushButton>(name)->isDefault()) << name;
}

TEST_F(Window, FocusStartsOnTheDriveListAndFollowsTheTabOrder) {
    open();
    EXPECT_EQ(QApplication::focusWidget(), drive1());
    QStringList visited;
    // Eight presses make one full round, ending on Drive1 again, so the list also shows that the
    // labels are not stops. Command1 comes before Command2 although it stands to its right.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, QStringList({"Dir1", "Text1", "Command1", "Command2", "Text2", "Command3", "Command4",
                                    "Drive1"}));
}

TEST_F(Window, EscapeInAnyOfTheFourFieldsCancels) {
    dir.write("sub/keep", "");
    for (const char* field : {"Drive1", "Dir1", "Text1", "Text2"}) {
        // Escape closes the dialog, so each field gets a fresh one. The template and the tree are
        // changed every time to show that both edits are thrown away.
        open();
        retype(text2(), QStringLiteral("not kept"));
        ASSERT_TRUE(dir1()->setPath(dir.file("sub")));
        QWidget* target = w<QWidget>(field);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(closed()) << field;
        EXPECT_EQ(form->result(), QDialog::Rejected) << field;
        EXPECT_EQ(state.SaveNameTemplate, "%Y%M%D.TXT") << field;
        EXPECT_EQ(state.SaveDir, dir.appDir()) << field;
    }
    // Lists files only, because the directory sub was made by the test itself.
    EXPECT_EQ(QDir(saveDir()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// QDialog rejects on Escape by default, so the form has to keep the key from reaching that
// handling when a button has the focus. One dialog serves all four buttons because it must stay
// open.
TEST_F(Window, EscapeOnAButtonDoesNothing) {
    open();
    for (const char* button : {"Command1", "Command2", "Command3", "Command4"}) {
        QWidget* b = w<QWidget>(button);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Escape);
        EXPECT_FALSE(closed()) << button;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Window, EnterInTheListsPressesNoButton) {
    open();
    for (const char* list : {"Drive1", "Dir1"}) {
        QWidget* l = w<QWidget>(list);
        l->setFocus();
        QTest::keyClick(l, Qt::Key_Return);
        EXPECT_FALSE(closed()) << list;
    }
    EXPECT_EQ(QDir(saveDir()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(state.SaveDir, dir.appDir());
}

// The stored template tells which action ran: saving would remember it too, but cancelling would
// not, and Command3 would leave the dialog open.
TEST_F(Window, EnterOnAButtonPressesIt) {
    open();
    retype(text2(), QStringLiteral("kept"));
    QWidget* apply = w<QWidget>("Command4");
    apply->setFocus();
    QTest::keyClick(apply, Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(state.SaveNameTemplate, "kept");
}

TEST_F(Window, HintsFollowThePointer) {
    open();
    struct Case {
        const char* control;
        const char* hint;
    } const cases[] = {
        {"Text1", "実際に保存されるファイル名です。テンプレートを設定しておくと便利です。"},
        {"Text2", "テンプレートです。%T（タイトル）、%Y（年）、%M（月）、%D（日）、%"
                  "K（拡張子）を使うことが出来ます。"},
        {"Command1", "取り消します。"},
        {"Command2", "保存します。ファイル名に使えない文字のいくつかは全角に変換されます。"},
        {"Command3", "ファイル名テンプレートをファイル名に反映させます。"},
        {"Command4", "ファイルは保存せずに、テンプレートとファイルパスの設定だけ適用します。"},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(w<QWidget>(c.control));
        EXPECT_EQ(hint(), QString::fromUtf8(c.hint)) << c.control;
        // The lists and labels leave the hint as it is.
        for (QWidget* keeps :
             {static_cast<QWidget*>(w<QLabel>("Label1")), static_cast<QWidget*>(w<QLabel>("Label2")),
              static_cast<QWidget*>(drive1()), dir1()->viewport()}) {
            // The tree is entered through its viewport, which is the widget that receives the
            // pointer in an item view. The hint must survive the whole tour, so the controls are
            // visited one after another without setting it again.
            QTest::mouseMove(keeps, QPoint(3, 3));
            EXPECT_EQ(hint(), QString::fromUtf8(c.hint))
                << c.control << " then " << keeps->objectName().toStdString();
        }
        // The free surface empties it.
        QTest::mouseMove(form.get(), QPoint(2, 2));
        // Emptying the hint also prepares the next case: a control that sets nothing cannot pass
        // on text left by the one before.
        EXPECT_EQ(hint(), "") << c.control;
    }
    EXPECT_FALSE(closed());
}

TEST_F(Window, DriveListShowsEachDirectoryRootOnceInOrder) {
    dir.write("b/keep", "");
    dir.write("a/keep", "");
    dir.write("file", "");
    // From the six entries passed below, the file and the missing directory drop out, the second b
    // is merged, and the rest is sorted to "/", a, b.
    const QString a = dir.file("a"), b = dir.file("b");
    // As mounted: out of order, twice, a bind-mounted file, a volume gone, "/" itself.
    EXPECT_EQ(DriveList::rootList({b, dir.file("file"), a, b, dir.file("gone"), "/"}),
              (QStringList{"/", a, b}));
    // The root is listed even when no volume is reported, so the list is not empty.
    EXPECT_EQ(DriveList::rootList({}), QStringList{"/"});
}

TEST_F(Window, DriveListShowsTheMountedVolumes) {
    const QStringList roots = DriveList::volumeRoots();
    EXPECT_TRUE(roots.contains("/"));
    for (const QString& root : roots)
        EXPECT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
    EXPECT_EQ(DriveList::driveOf(QStringLiteral("/")), "/");
    // A path that does not exist belongs to no volume and gives an empty string, not the root
    // above it.
    EXPECT_EQ(DriveList::driveOf(dir.file("missing/dir")), "");

    open();
    QStringList items;
    for (int i = 0; i < drive1()->count(); ++i)
        items << drive1()->itemText(i);
    EXPECT_EQ(items, roots);
    // Loading chose the volume that holds SaveDir.
    EXPECT_EQ(drive1()->drive(), DriveList::driveOf(saveDir()));
    // Asking for a volume that is not in the list is refused and reported by the return value.
    EXPECT_FALSE(drive1()->setDrive(QStringLiteral("/no such volume")));
}

TEST_F(Window, ChangingTheDrivePointsTheTreeAtItsRoot) {
    dir.write("volume/keep", "");
    dir.write("sub/keep", "");
    open();
    ASSERT_TRUE(dir1()->setPath(dir.file("sub")));
    // Called directly because the selected drive does not change here. The handler must move the
    // tree from sub to the root of that drive all the same.
    form->Drive1_Change();
    EXPECT_EQ(dir1()->path(), drive1()->drive());

    // Stand-ins for two more volumes: one mounted at a directory, one no longer there.
    ASSERT_TRUE(dir1()->setPath(dir.file("sub")));
    drive1()->addItem(dir.file("volume"));
    drive1()->addItem(dir.file("unplugged"));
    ASSERT_TRUE(drive1()->setDrive(dir.file("volume")));
    EXPECT_EQ(dir1()->path(), dir.file("volume"));
    // Succeeds because the entry is in the list; it is the tree that refuses the missing
    // directory. List and tree can therefore point at different places afterwards.
    ASSERT_TRUE(drive1()->setDrive(dir.file("unplugged")));
    EXPECT_EQ(dir1()->path(), dir.file("volume")); // keeps its path, without a message
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Window, MissingSaveDirIsSkippedWithoutAMessage) {
    state.SaveDir = dir.file("missing");
    open();
    // With SaveDir unusable the tree shows the process's current directory, and the rest of the
    // form is filled as usual.
    EXPECT_EQ(dir1()->path(), QDir::cleanPath(QDir::currentPath()));
    EXPECT_EQ(text1()->text(), "20250103.TXT");
    EXPECT_EQ(form->windowTitle(), "名前をつけて保存");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Window, TreePathIsAbsoluteWithoutTrailingSlash) {
    dir.write("a/b/keep", "");
    open();
    struct Case {
        QString set;
        QString path;
    } const cases[] = {
        {dir.file("a/b/"), dir.file("a/b")},
        {dir.file("a/./b/../b"), dir.file("a/b")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dir1()->setPath(c.set));
        EXPECT_EQ(dir1()->path(), c.path);
    }
    // Not a directory: refused, the path stays.
    EXPECT_FALSE(dir1()->setPath(dir.file("a/b/keep")));
    EXPECT_FALSE(dir1()->setPath(dir.file("nothing")));
    // An empty path is refused although QDir would read it as the current directory.
    EXPECT_FALSE(dir1()->setPath(QString()));
    // "/" is the last path accepted in the loop, so the three refusals have changed nothing.
    EXPECT_EQ(dir1()->path(), "/");
}

} // namespace

TEST_F(Window, EveryControlHasAName) {
    open();
    // The helper returns the offending controls, so a failure prints which ones lack a name.
    EXPECT_EQ(unnamedFocusableControls(form.get()), QStringList());
}
