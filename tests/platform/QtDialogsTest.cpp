/*
 * Drives the real Qt message, choice and input boxes without a user and checks their captions, the
 * answers that Enter, Escape and the close box give, and where the boxes open. Each test queues a
 * zero-delay timer and then makes the blocking call; the box's own event loop runs the timer,
 * whose callback looks at the box and closes it, and the call returns the answer to compare. So
 * the timer has to be queued before the call, and the callback has to end the box, or the call
 * would not return.
 */
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace parlevo;

namespace {

// Runs `act` on the message box once it is shown (inside its own event loop).
void whenShown(std::function<void(QMessageBox&)> act) {
    // Even a zero delay waits for an event loop, so the callback runs once the box under test has
    // started its own. It fires once: each box needs its own whenShown() before it. A failed
    // ASSERT leaves only this lambda, not the test around it.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

// A key as the user presses it: to the button holding the focus, else to the box.
void press(QMessageBox& box, Qt::Key key) {
    // focusWidget() may be null or belong to another window, for example while no window is
    // active; the box itself then gets the key.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && box.isAncestorOf(focus) ? focus : &box, key);
}

// The captions are sorted because a box lays its buttons out by the platform's style, not in the
// order the test lists them. A button the box holds but hides is left out, as a user could not
// press it.
QStringList visibleCaptions(QMessageBox& box) {
    QStringList out;
    for (QAbstractButton* b : box.buttons())
        if (!b->isHidden())
            out << b->text();
    out.sort();
    return out;
}

TEST(QtDialogs, StandardButtonsAreCaptionedInJapanese) {
    QtDialogs dialogs;
    const struct {
        Buttons buttons;
        QStringList captions;
    } cases[] = {
        {Buttons::Ok, {"OK"}},
        {Buttons::YesNo, {"いいえ", "はい"}},
        {Buttons::YesNoCancel, {"いいえ", "キャンセル", "はい"}},
    };
    for (const auto& c : cases) {
        QStringList seen;
        whenShown([&seen](QMessageBox& box) {
            seen = visibleCaptions(box);
            // Only the captions matter here, so the box is just dismissed and the answer of
            // message() is dropped.
            box.reject();
        });
        dialogs.message(QStringLiteral("質問"), c.buttons);
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
}

// choose() gives the index of the button pressed: 復元しない is the second caption, so 1. Its third
// argument comes back when the box is closed without a choice; 7 is no index here, so it cannot be
// mistaken for a button.
TEST(QtDialogs, ChoiceReturnsTheButtonPressedEnterTheFirstEscapeClosed) {
    QtDialogs dialogs;
    const QStringList captions{"復元する", "復元しない"};
    whenShown([](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == QStringLiteral("復元しない"))
                b->click();
    });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, -1), 1);

    // The key goes to the box and not to a focused button, so this tests which button the box
    // itself takes as its default.
    whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, -1), 0);

    whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, -1), -1);

    whenShown([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, 7), 7);
}

// Every case opens its box three times, as one box gives one answer: for Return, for Escape and
// for the close box. The last two must agree.
TEST(QtDialogs, EnterPressesTheNamedButtonEscapeAndTheCloseBoxGiveTheNamedAnswer) {
    QtDialogs dialogs;
    const struct {
        Buttons buttons;
        std::optional<std::pair<Answer, Answer>> asked; // none: the two-argument call
        Answer enter, escape;
    } cases[] = {
        {Buttons::YesNo, {}, Answer::Yes, Answer::No},
        {Buttons::YesNoCancel, {}, Answer::Yes, Answer::Cancel},
        {Buttons::Ok, {}, Answer::Ok, Answer::Ok},
        {Buttons::YesNoCancel, {{Answer::No, Answer::Cancel}}, Answer::No, Answer::Cancel},
        {Buttons::YesNoCancel, {{Answer::Cancel, Answer::No}}, Answer::Cancel, Answer::No},
        {Buttons::YesNo, {{Answer::No, Answer::No}}, Answer::No, Answer::No},
        {Buttons::YesNo, {{Answer::No, Answer::Yes}}, Answer::No, Answer::Yes},
        // An answer the buttons lack falls back to the first and the last button.
        {Buttons::YesNo, {{Answer::Cancel, Answer::Ok}}, Answer::Yes, Answer::No},
    };
    for (const auto& c : cases) {
        // A case without a pair leaves the two answers out of the call, so the defaults of
        // message() itself are tested and not a copy of them.
        const auto ask = [&] {
            return c.asked
                       ? dialogs.message(QStringLiteral("質問"), c.buttons, c.asked->first, c.asked->second)
                       : dialogs.message(QStringLiteral("質問"), c.buttons);
        };
        // All cases fail at the same source lines, so this text tells which one it was.
        const std::string what = QString::number(int(c.buttons)).toStdString() + " asked " +
                                 (c.asked ? captionOf(c.asked->first) + "/" + captionOf(c.asked->second)
                                          : QStringLiteral("nothing"))
                                     .toStdString();
        QString marked;
        whenShown([&marked](QMessageBox& box) {
            // Read while the box is still open. A box without a default button gives an empty
            // caption, which fails the comparison below instead of dereferencing null.
            marked = box.defaultButton() ? box.defaultButton()->text() : QString();
            press(box, Qt::Key_Return);
        });
        EXPECT_EQ(ask(), c.enter) << what;
        EXPECT_EQ(marked, captionOf(c.enter)) << what << ": the default button is marked as such";
        whenShown([](QMessageBox& box) { press(box, Qt::Key_Escape); });
        EXPECT_EQ(ask(), c.escape) << what;
        whenShown([](QMessageBox& box) { box.close(); });
        EXPECT_EQ(ask(), c.escape) << what << ": the close box";
    }
}

// With four arguments the third is the index Enter presses and the fourth is what Escape and the
// close box give. The default is the middle caption, so a box that took the first or the last
// would fail.
TEST(QtDialogs, ChoiceEnterPressesTheNamedButton) {
    QtDialogs dialogs;
    const QStringList captions{"上書きする", "両方残す", "キャンセル"};
    QString marked;
    whenShown([&marked](QMessageBox& box) {
        marked = box.defaultButton()->text();
        press(box, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, 1, 2), 1);
    EXPECT_EQ(marked, "両方残す");
    whenShown([](QMessageBox& box) { press(box, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, 1, 2), 2);
    whenShown([](QMessageBox& box) { box.close(); });
    // The value for closing need not be an index: -1 comes back as it is.
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, 1, -1), -1);
}

TEST(QtDialogs, InputBoxButtonsAreJapaneseAndCancelGivesTheEmptyText) {
    QtDialogs dialogs;
    QStringList seen;
    // whenShown() takes message boxes only, so the input box is reached as a plain widget and its
    // buttons as its children.
    QTimer::singleShot(0, [&seen] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QPushButton* b : box->findChildren<QPushButton*>())
            seen << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // A default text is passed so that the empty result shows that cancelling does not hand it
    // back.
    EXPECT_EQ(dialogs.input(QStringLiteral("名前"), QStringLiteral("既定")), QString());
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"OK", "キャンセル"}));
}

// A box opens over the window that asked, centred on it, even while no window is active
// (as after the box before it closed); the input box is wide enough for its prompt.
TEST(QtDialogs, BoxesOpenCentredOnTheWindowAndTheInputBoxFitsItsPrompt) {
    QWidget window;
    window.setGeometry(40, 60, 700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString prompt =
        QStringLiteral("とても長い名前のデータファイル.datの新しい名前を入力してください。");
    for (const bool active : {true, false}) {
        if (active) {
            QApplication::setActiveWindow(&window);
        } else {
            // With no active window the box cannot get its parent from there, yet the parent is
            // still expected to be the window.
            QApplication::setActiveWindow(nullptr);
        }
        for (const bool input : {false, true}) {
            // The callback only copies values out; they are compared after the call has returned.
            // An empty optional means that no box was seen.
            std::optional<QRect> seen;
            QWidget* parent = nullptr;
            int labelWidth = 0;
            bool selectable = false;
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                seen = box->frameGeometry();
                parent = box->parentWidget();
                // The label is found by its exact text. If none shows the prompt, the width stays
                // 0 and selectable stays false, and the checks below fail.
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (label->text() == prompt) {
                        labelWidth = label->width();
                        selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
                    }
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QtDialogs dialogs;
            if (input)
                dialogs.input(prompt, QStringLiteral("a"));
            else
                dialogs.message(prompt, Buttons::Ok);
            ASSERT_TRUE(seen.has_value());
            EXPECT_EQ(parent, &window) << active << input;
            // manhattanLength() adds both distances, so 2 pixels across and 2 down still pass. The
            // slack covers rounding of the centres.
            EXPECT_LE((seen->center() - window.frameGeometry().center()).manhattanLength(), 4)
                << active << input << " at " << seen->x() << "," << seen->y();
            if (!input) {
                EXPECT_TRUE(selectable) << "a path in a message can be copied";
            } else {
                EXPECT_GE(labelWidth, QFontMetrics(QApplication::font()).horizontalAdvance(prompt)) << active;
            }
        }
    }
}

} // namespace
