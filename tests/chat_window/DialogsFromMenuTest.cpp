/*
 * Opens the setup editor and the save-as dialog from the chat window and checks what each leaves
 * in the window, in its state and on the disk. The handler for a dialog is registered with
 * whenModal before the command is triggered, because the trigger returns only once the dialog has
 * closed, and it is the handler's click or key that closes it. The ran flag is checked afterwards,
 * since expectations inside a handler that was not called could not fail.
 */
#include "tests/chat_window/ChatTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using DialogsFromMenu = ChatTest;

template <class T> T* child(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST_F(DialogsFromMenu, EditorFromMenuAndToolbarSavesIntoTheChatWindow) {
    open();
    bool ran = false;
    whenModal(
        QStringLiteral("Form3"),
        [](QDialog* d) {
            EXPECT_EQ(child<QLineEdit>(d, "Text1")->text(), "sample.dat");
            EXPECT_EQ(child<QLineEdit>(d, "Text2")->text(), "初心者");
            QTest::mouseClick(child<QPushButton>(d, "Command6"), Qt::LeftButton); // cancel
        },
        &ran);
    action(QStringLiteral("menu_setup"))->trigger();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(dir.exists(QStringLiteral("data/sample.dat"))) << "cancel writes nothing";

    // Reset, or the flag left by the cancelled dialog would hide a toolbar button that opens
    // nothing.
    ran = false;
    whenModal(
        QStringLiteral("Form3"),
        [](QDialog* d) {
            auto* title = child<QLineEdit>(d, "Text2");
            // The field comes up filled with the current title, so typing without clearing would
            // mix the two.
            title->clear();
            QTest::keyClicks(title, QStringLiteral("Lobby"));
            QTest::mouseClick(child<QPushButton>(d, "Command5"), Qt::LeftButton); // OK
        },
        &ran);
    clickButton(QStringLiteral("setup"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(label(1)->text(), "チャット Lobby ルームに入室しています。");
    EXPECT_EQ(label(2)->text(), "入室中： 3 人");
    EXPECT_EQ(list1()->count(), 3);
    EXPECT_EQ(selected(), 0);
    EXPECT_TRUE(dir.exists(QStringLiteral("data/sample.dat")));
    EXPECT_EQ(state().Room.RoomTitle, "Lobby");
}

TEST_F(DialogsFromMenu, SaveAsWritesTheLogViewAndRemembersTheTemplate) {
    open();
    post(QStringLiteral("hello"));
    // The file ends with one line end more than the view holds; the last check takes those two
    // characters (CR LF) off again.
    const QString expected = log() + NL;
    bool ran = false;
    const QString target = dir.path();
    whenModal(
        QStringLiteral("Form2"),
        [](QDialog* d) {
            auto* name = child<QLineEdit>(d, "Text1");
            EXPECT_EQ(name->text(), "20250103.TXT");
            QTest::keyClick(name, Qt::Key_Return); // saves into SaveDir, the application directory
        },
        &ran);
    action(QStringLiteral("menu_save"))->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(dir.read(QStringLiteral("20250103.TXT")), toCp932(expected));
    EXPECT_EQ(state().SaveDir, target);
    EXPECT_EQ(log(), expected.left(expected.size() - 2)) << "the log view is not changed";
}

} // namespace
