// Every window as a screen reader walks it: each focusable control has a name to say, each
// combo box a name of its own, each window says it is a window or a dialog.
#include "log_browser/LogBrowser.h"
#include "tests/chat_window/ChatTestSupport.h"
#include "tests/support/AccessibleNames.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <functional>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using AccessibleWalk = ChatTest;

// Tries accessibleTreeProblems() itself, first on a window with three faults and then on a dialog
// with none, so that the empty lists the tests below expect carry weight. It is a plain TEST
// because it needs no chat window.
TEST(AccessibleTreeWalk, FindsWhatAScreenReaderCannotSay) {
    // A window with every fault the walk looks for.
    QWidget window(nullptr, Qt::Window);
    // The button does have a text, but an arrow sign alone is reported as no name. The object name
    // set next is what the report ends with.
    auto* arrow = new QPushButton(QStringLiteral("↑"), &window);
    arrow->setObjectName(QStringLiteral("Arrow"));
    auto* combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("Combo"));
    combo->addItem(QStringLiteral("/"));
    combo->setAccessibleName(QStringLiteral("ドライブ")); // on Linux the value is said instead
    // There is no layout, so both children start at (0, 0); this puts the combo box below the
    // button.
    combo->move(0, 40);
    window.show();
    const QStringList problems = accessibleTreeProblems(&window);
    // Stops the test here on another count, since problems[0] below needs a list that isn't empty.
    // The role fault must come first; the other two are looked for in the joined text, so their
    // order is free.
    ASSERT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("window-level role")));
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("control without a name: Arrow")));
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("combo box named only by its value: Combo")));

    // Mended: a label for the combo, a name for the arrow, and a dialog.
    QDialog dialog;
    auto* named = new QPushButton(QStringLiteral("↑"), &dialog);
    named->setAccessibleName(QStringLiteral("上へ"));
    auto* labelled = new QComboBox(&dialog);
    labelled->addItem(QStringLiteral("/"));
    labelled->move(0, 40);
    auto* caption = new QLabel(QStringLiteral("ドライブ"), &dialog);
    // The combo box gets no accessible name of its own this time: the buddy label alone names it,
    // and its value is still "/".
    caption->setBuddy(labelled);
    caption->move(100, 40);
    dialog.show();
    EXPECT_EQ(accessibleTreeProblems(&dialog), QStringList());
}

TEST_F(AccessibleWalk, ChatWindowWithTheFindBarOpen) {
    open();
    EXPECT_EQ(accessibleTreeProblems(form.get()), QStringList());
    action(QStringLiteral("menu_find"))->trigger();
    ASSERT_TRUE(form->findChild<QWidget*>(QStringLiteral("FindBar"))->isVisible());
    // These words are not in the fresh log, so the second walk meets the find bar after a search
    // text without a match.
    typeText(form->findChild<QLineEdit*>(QStringLiteral("FindText")), QStringLiteral("ない言葉"));
    EXPECT_EQ(accessibleTreeProblems(form.get()), QStringList());
}

TEST_F(AccessibleWalk, AutoTargetButtonIsNamedByItsMode) {
    open();
    // Queried once and asked again after each click, so the name has to follow the mode on the
    // same button.
    QAccessibleInterface* atage = QAccessible::queryAccessibleInterface(button(QStringLiteral("atage")));
    const QString names[] = {QStringLiteral("オートターゲット－順番"),
                             QStringLiteral("オートターゲット－乱数"),
                             QStringLiteral("オートターゲット－オフ")};
    // Three clicks go through in order, random and off; the menu entry, an action separate from
    // the button's, must change its text in step.
    for (const QString& name : names) {
        clickButton(QStringLiteral("atage"));
        EXPECT_EQ(atage->text(QAccessible::Name), name);
        EXPECT_EQ(action(QStringLiteral("menu_autotage"))->text(), name);
    }
}

TEST_F(AccessibleWalk, PastDaysWindowIsAWindow) {
    open();
    action(QStringLiteral("menu_pastlogs"))->trigger();
    auto* browser = form->findChild<LogBrowser*>(QStringLiteral("LogBrowser"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(browser)->role(), QAccessible::Window);
    EXPECT_EQ(accessibleTreeProblems(browser), QStringList());
    auto* field = browser->findChild<QLineEdit*>(QStringLiteral("DaySearchText"));
    // Text in the field brings up its clear button, one more control that needs a name, hence the
    // second walk.
    typeText(field, QStringLiteral("x"));
    EXPECT_EQ(accessibleTreeProblems(browser), QStringList()) << "the clear button shown";
    browser->close();
}

TEST_F(AccessibleWalk, AboutBox) {
    open();
    // trigger() returns with the box still up, so it can be looked up and walked from here without
    // whenModal().
    action(QStringLiteral("menu_about"))->trigger();
    auto* box = form->findChild<QDialog*>(QStringLiteral("AboutBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(accessibleTreeProblems(box), QStringList());
    box->close();
}

TEST_F(AccessibleWalk, SaveAsDialog) {
    open();
    bool ran = false;
    // Must be set up before the trigger below, which returns only when the dialog ends: the zero
    // timer fires inside the dialog's own event loop.
    whenModal(
        QStringLiteral("Form2"),
        [](QDialog* d) {
            EXPECT_EQ(accessibleTreeProblems(d), QStringList());
            // The directory tree has its names alone: no size, type or date column, in English or not.
            QAccessibleInterface* tree =
                QAccessible::queryAccessibleInterface(d->findChild<QWidget*>("Dir1"));
            ASSERT_NE(tree->tableInterface(), nullptr);
            EXPECT_EQ(tree->tableInterface()->columnCount(), 1);
            for (int i = 0; i < tree->childCount(); ++i) {
                const QString name = tree->child(i)->text(QAccessible::Name);
                EXPECT_NE(name, "Drive");
                EXPECT_NE(name, "Folder");
                EXPECT_NE(name, "Name");
            }
            d->reject();
        },
        &ran);
    action(QStringLiteral("menu_save"))->trigger();
    // Without this the test would pass even if the dialog never opened, as the checks above would
    // not have run.
    EXPECT_TRUE(ran);
}

TEST_F(AccessibleWalk, RoomEditorAndPicker) {
    open();
    bool ranEditor = false;
    bool ranPicker = false;
    whenModal(
        QStringLiteral("Form3"),
        [&ranPicker](QDialog* editor) {
            EXPECT_EQ(accessibleTreeProblems(editor), QStringList());
            // Queued before the click, because the click opens the picker and returns only once
            // that is rejected. Only then is the editor rejected, which lets the outer trigger
            // return: the dialogs end from the inside out.
            whenModal(
                QStringLiteral("Form4"),
                [](QDialog* picker) {
                    EXPECT_EQ(accessibleTreeProblems(picker), QStringList());
                    picker->reject();
                },
                &ranPicker);
            QTest::mouseClick(editor->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            editor->reject();
        },
        &ranEditor);
    action(QStringLiteral("menu_setup"))->trigger();
    EXPECT_TRUE(ranEditor);
    // The picker's flag can be set only through the editor's callback, so the two checks together
    // tell which of the dialogs did not come up.
    EXPECT_TRUE(ranPicker);
}

} // namespace
