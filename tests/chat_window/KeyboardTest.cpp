// The keyboard routes of a desktop program: the menu's keys, F10 and Alt+M, Tab to the
// toolbar, Enter on a focused button in every window.
#include "chat_window/UserGuide.h"
#include "room_editor/Form3.h"
#include "room_editor/Form4.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Adds to the chat fixture what the key tests share. Focus is only reported for widgets in the
// active window, so tests that check or move it start with openActive() and not with open() alone.
struct Keyboard : ChatTest {
    // Waits until the window system has really made the form active, since hasFocus() and
    // QApplication::focusWidget() tell nothing useful before that. A timeout is noted with EXPECT,
    // so the caller still gets a valid form and the test goes on to its own checks.
    Form1& openActive() {
        open();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    QMenu* menu() const { return form->findChild<QMenu*>(QStringLiteral("menu")); }
    // The exact text the rule command appends: ten U+2500 characters and the line end.
    QString rule() const { return QString(10, QChar(0x2500)) + NL; }
};

/** Closes the modal dialog that opens next, noting its objectName. */
void closeNextModal(QString* seen) {
    // The zero timer fires in the first event loop that runs after this call, which for a blocking
    // modal dialog is the dialog's own nested loop. The string has to outlive that moment.
    QTimer::singleShot(0, [seen] {
        // If no QDialog is modal when the timer fires, the string stays empty and the caller's
        // comparison with a name fails.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            *seen = d->objectName();
            // Ends the dialog's nested loop, so that the key press that opened it can return to
            // the test.
            d->reject();
        }
    });
}

TEST_F(Keyboard, F10AndAltMOpenTheMenu) {
    // Each key gets a newly opened window, so the second one cannot profit from a menu the first
    // has already shown.
    for (QKeyCombination key : {QKeyCombination(Qt::Key_F10), QKeyCombination(Qt::AltModifier, Qt::Key_M)}) {
        openActive();
        ASSERT_TRUE(text2()->hasFocus());
        // The key goes to the input line and not to the menu bar, so it has to find its way to the
        // menu from where the user types.
        QTest::keyClick(text2(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(menu()->isVisible()) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(QApplication::activePopupWidget(), menu());
        EXPECT_EQ(text2()->text(), "") << "Alt+M types nothing";
        QTest::keyClick(menu(), Qt::Key_Escape);
        EXPECT_FALSE(menu()->isVisible());
        ASSERT_TRUE(form->close());
    }
}

TEST_F(Keyboard, TheMenuShowsEachCommandsKeys) {
    open();
    // The lists are compared whole, so the order counts as much as the keys. The About item has no
    // shortcut, and its entry therefore ends in the space that the join below puts in.
    const QStringList expected = {
        "menu_hr Ctrl+L",
        "menu_footer Ctrl+Shift+L",
        "menu_undo Ctrl+Z",
        "menu_font_0 Ctrl++",
        "menu_font_1 Ctrl+-",
        "menu_autotage Ctrl+T",
        "menu_random Ctrl+R",
        "menu_logopen Ctrl+O",
        "menu_setup Ctrl+D",
        "menu_save Ctrl+Shift+S",
        "menu_deletelog Ctrl+Shift+Del",
        "menu_preview Ctrl+Shift+P", // the additions come after the items of old
        "menu_find Ctrl+F",
        "menu_exportpng Ctrl+Shift+E",
        "menu_exportpdf Ctrl+Shift+R",
        "menu_richcopy Ctrl+Shift+C",
        "menu_pastlogs Ctrl+Shift+O",
        "menu_guide F1",
        "menu_about ",
    };
    QStringList shown;
    // PortableText gives the same key names on every platform and in every language, so the
    // expected strings can be fixed.
    for (QAction* a : menu()->actions())
        if (!a->isSeparator())
            shown << a->objectName() + ' ' + a->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(shown, expected);
}

TEST_F(Keyboard, F1OpensTheUsersGuideInTheDesktopsBrowserWithoutAQuestion) {
    openActive();
    // The casts give both pointers one type, without which the list could not be deduced. The
    // record is cleared for each widget, so a size of 1 means one opening for one press.
    for (QWidget* from : {static_cast<QWidget*>(text2()), static_cast<QWidget*>(text1())}) {
        shell.openedUrls.clear();
        QTest::keyClick(from, Qt::Key_F1);
        ASSERT_EQ(shell.openedUrls.size(), 1);
        const QUrl url = shell.openedUrls.first();
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_TRUE(url.toLocalFile().endsWith("/guide/ja/index.html")) << url.toString().toStdString();
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << "the guide this build made";
    }
    EXPECT_EQ(dialogs.shown.size(), 0) << "our own file: no link question";
    // The menu's item before the About box does the same.
    QList<QAction*> items;
    for (QAction* a : menu()->actions())
        if (!a->isSeparator())
            items << a;
    // Keeps size() - 2 from going below zero. Separators were left out above, so with the 19
    // commands of the menu this is index 17, the one just before About.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[items.size() - 2]->objectName(), "menu_guide");
    EXPECT_EQ(items[items.size() - 2]->text(), "ユーザーガイド");
    shell.openedUrls.clear();
    items[items.size() - 2]->trigger();
    EXPECT_EQ(shell.openedUrls.size(), 1);
}

// A temporary directory plays the installation root and usr/bin the program's directory, so the
// first candidate lies in usr/share beside it.
TEST(UserGuide, IsLookedForInstalledThenBesideTheProgramThenInTheBuildTree) {
    QTemporaryDir root;
    const QString bin = root.filePath("usr/bin");
    QDir().mkpath(bin);
    EXPECT_EQ(userGuidePath(bin), QString()) << "none there";
    const QStringList candidates = userGuideCandidates(bin);
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates[0], root.filePath("usr/share/doc/parlevo/guide/ja/index.html"));
    EXPECT_EQ(candidates[1], root.filePath("usr/bin/guide/ja/index.html"));
    // Pages are made from the last candidate to the first, and earlier ones stay. At i = 2 one
    // page exists, at i = 1 two, at i = 0 all three, and each time the newest must win. Going
    // upwards, the first candidate would win every time and the order of the others would go
    // unchecked.
    for (int i = 2; i >= 0; --i) { // each found in place of those after it
        QDir().mkpath(QFileInfo(candidates[i]).path());
        QFile page(candidates[i]);
        // An empty page is enough for the lookup to accept the path.
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.close();
        EXPECT_EQ(userGuidePath(bin), candidates[i]);
    }
}

// A text widget can claim a key through ShortcutOverride before the menu's shortcut sees it, so
// each command is tried from both text widgets and not just from one.
TEST_F(Keyboard, EachShortcutRunsItsCommandFromTheInputLineAndTheLogView) {
    const QString footer = QStringLiteral("作成日: 2025年01月03日 09時05分") + NL;
    struct Case {
        const char* what;
        QKeyCombination key;
        // Gets the log as it stood just before the key press, for the commands that append to it.
        std::function<void(Keyboard&, const QString& startLog)> check;
    } cases[] = {
        {"rule line", Qt::ControlModifier | Qt::Key_L,
         [](Keyboard& t, const QString& s) { EXPECT_EQ(t.log(), s + t.rule()); }},
        {"footer", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_L,
         [footer](Keyboard& t, const QString& s) { EXPECT_EQ(t.log(), s + footer); }},
        {"font bigger", Qt::ControlModifier | Qt::Key_Plus,
         [](Keyboard& t, const QString&) { EXPECT_EQ(t.text1()->fontSize(), 10); }},
        {"font bigger, = key", Qt::ControlModifier | Qt::Key_Equal,
         [](Keyboard& t, const QString&) { EXPECT_EQ(t.text1()->fontSize(), 10); }},
        {"font smaller", Qt::ControlModifier | Qt::Key_Minus,
         [](Keyboard& t, const QString&) { EXPECT_EQ(t.text1()->fontSize(), 8); }},
        {"auto-target", Qt::ControlModifier | Qt::Key_T,
         [](Keyboard& t, const QString&) {
             // One press moves the mode from 0 to 1, and the item's caption has to follow it.
             EXPECT_EQ(t.state().AutoTageMode, 1);
             EXPECT_EQ(t.action(QStringLiteral("menu_autotage"))->text(), "オートターゲット－順番");
         }},
        {"random speaker", Qt::ControlModifier | Qt::Key_R,
         [](Keyboard& t, const QString&) {
             // A single press takes a single draw. With the value 0.9 and three participants the
             // selection lands on index 2.
             EXPECT_EQ(t.random.draws, 1);
             EXPECT_EQ(t.selected(), 2);
         }},
        {"log folder", Qt::ControlModifier | Qt::Key_O,
         [](Keyboard& t, const QString&) {
             EXPECT_EQ(t.shell.opened, QStringList{t.dir.appDir() + "log/"});
         }},
        {"delete log", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Delete,
         [](Keyboard& t, const QString&) {
             EXPECT_EQ(t.dialogs.messages(),
                       QStringList{t.dir.appDir() + "log/20250103.txt" + "を削除してもよろしいですか？"});
         }},
    };
    for (const Case& c : cases) {
        for (const char* target : {"Text2", "Text1"}) {
            // Each run starts afresh: the previous close stored its settings and log.
            QFile::remove(dir.file(QStringLiteral("init.ini")));
            QFile::remove(dir.file(todayLogPath()));
            shell.opened.clear();
            openActive();
            // The font cases expect 10 and 8, which is right only from a start of 9.
            ASSERT_EQ(text1()->fontSize(), 9);
            random.values = {0.9}; // of three participants: the third
            random.draws = 0;
            // Needed by the delete-log case, which asks before it deletes. The clear() further
            // down empties the record, so the next pass again finds just its own message.
            dialogs.answer(Answer::No);
            QWidget* w = form->findChild<QWidget*>(QLatin1String(target));
            w->setFocus();
            // Read after opening, because start-up has already put the header into the log.
            const QString start = log();
            QTest::keyClick(w, c.key.key(), c.key.keyboardModifiers());
            SCOPED_TRACE(std::string(c.what) + " in " + target);
            c.check(*this, start);
            // Many of the shortcuts contain a letter or a sign, and none of these may end up as
            // typed text.
            EXPECT_EQ(text2()->text(), "");
            dialogs.clear();
            ASSERT_TRUE(form->close());
        }
    }
}

TEST_F(Keyboard, ShortcutsOpenTheDialogs) {
    const struct {
        QKeyCombination key;
        const char* dialog;
    } cases[] = {{Qt::ControlModifier | Qt::Key_D, "Form3"},
                 {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S, "Form2"}};
    for (const auto& c : cases) {
        openActive();
        QString seen;
        // Has to come before the key press, which does not return until the dialog is closed.
        closeNextModal(&seen);
        QTest::keyClick(text2(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(seen, c.dialog);
        ASSERT_TRUE(form->close());
    }
}

// Undo is a toggle here: a second Ctrl+Z brings back what the first took away. A press handled by
// two routes would therefore look as if nothing had happened, so the log is compared after each
// single press.
TEST_F(Keyboard, CtrlZKeepsItsMeaningWhereverTheFocusIs) {
    openActive();
    const QString before = log();
    post(QStringLiteral("hello"));
    const QString after = log();
    // In the list: one undo, not two (a second would redo).
    list1()->setFocus();
    ctrlZ(list1());
    EXPECT_EQ(log(), before);
    // On the send button and in the log view Ctrl+Z means nothing.
    for (QWidget* w : {static_cast<QWidget*>(w<QPushButton>(QStringLiteral("Command1"))),
                       static_cast<QWidget*>(text1())}) {
        w->setFocus();
        ctrlZ(w);
        // Had either press run the command, the post would have come back and the log would equal
        // the later text.
        EXPECT_EQ(log(), before) << w->objectName().toStdString();
    }
    // This is the second press that counts, so it restores the post. It also shows that the two
    // presses without effect left the undo state alone.
    ctrlZ(text2());
    EXPECT_EQ(log(), after);
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonOfTheChatWindow) {
    openActive();
    auto* send = w<QPushButton>(QStringLiteral("Command1"));
    const QString start = log();
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter with KeypadModifier, so
    // a handler that knows just one of them would fail the other pass.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        typeText(text2(), QStringLiteral("hi"));
        send->setFocus();
        QTest::keyClick(send, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(text2()->text(), "");
    }
    // Two passes with one post each give two finds. The check below adds that they went after the
    // existing text and left it unchanged.
    EXPECT_EQ(log().count(QStringLiteral("hi")), 2);
    EXPECT_TRUE(log().startsWith(start));
}

TEST_F(Keyboard, TabReachesTheToolbarAndEnterPressesItsButtons) {
    openActive();
    auto* send = w<QPushButton>(QStringLiteral("Command1"));
    send->setFocus();
    // The toolbar's first button is the next stop after the send button in the tab order.
    QTest::keyClick(send, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button(QStringLiteral("hline")));
    const QString start = log();
    // Sent to whatever holds the focus and not to a button looked up by name, so the path of the
    // focus is tested together with the command.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(log(), start + rule());
    // Running the command must leave the focus in the toolbar, or this Tab would not arrive at the
    // neighbouring button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button(QStringLiteral("footer")));
    // Space is Qt's usual key for pressing a button and has to go on working beside Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(log(), start + rule() + QStringLiteral("作成日: 2025年01月03日 09時05分") + NL);
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonOfTheEditorAndOnlyThere) {
    openActive();
    KnownFiles known;
    // Made directly and shown with show(), so no nested event loop blocks the test. It is a local
    // object and is gone before the fixture's form that it refers to.
    Form3 editor(form->module(), *form, known, form.get());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* title = editor.findChild<QLineEdit*>(QStringLiteral("Text2"));
    ASSERT_EQ(title->text(), "初心者");
    // Enter in a field presses nothing.
    title->setFocus();
    // A QDialog may press a default button when Enter comes from a field. The editor staying open
    // and the empty dialog record show that no such button was pressed.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Enter on "全項目クリア" asks, and Yes clears the fields.
    auto* clear = editor.findChild<QPushButton*>(QStringLiteral("Command3"));
    clear->setFocus();
    // Queued before the key press, because the question is asked and answered while keyClick() is
    // still running.
    dialogs.answer(Answer::Yes);
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(title->text(), "");
    // Enter on Cancel closes the editor.
    auto* cancel = editor.findChild<QPushButton*>(QStringLiteral("Command6"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonOfThePicker) {
    openActive();
    KnownFiles known;
    Form3 editor(form->module(), *form, known, form.get());
    // The three locals are declared in the order in which they depend on each other, so they are
    // destroyed in the reverse order: picker, editor, known files. The editor itself need not be
    // shown for the picker to work.
    Form4 picker(form->module(), editor, &editor);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    auto* cancel = picker.findChild<QPushButton*>(QStringLiteral("Command2"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
