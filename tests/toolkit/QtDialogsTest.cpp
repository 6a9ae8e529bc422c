/*
 * Drives real modal boxes and checks their captions and what each way of closing them returns. A
 * box call blocks until the box closes, so every test queues its action on a timer first and then
 * opens the box. The action runs inside the box's event loop and must close it, or the call would
 * not return.
 */
#include "toolkit/widgets/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

// Runs `act` on the message box once it is shown (inside its own event loop).
void whenShown(std::function<void(QMessageBox&)> act) {
    // The zero timer fires once an event loop runs, here the box's own. The lambda copies act
    // because whenShown has returned by then.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

QStringList visibleCaptions(QMessageBox& box) {
    QStringList out;
    for (QAbstractButton* b : box.buttons())
        if (!b->isHidden())
            out << b->text();
    // Sorted, so the comparison doesn't depend on the order in which the box lists its buttons;
    // the expected captions are sorted likewise.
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
            box.reject();
        });
        dialogs.message(QStringLiteral("質問"), c.buttons);
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
}

TEST(QtDialogs, ChoiceReturnsTheButtonPressedEnterTheFirstEscapeClosed) {
    QtDialogs dialogs;
    const QStringList captions{"復元する", "復元しない"};
    whenShown([](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == QStringLiteral("復元しない"))
                b->click();
    });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, -1), 1);

    whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, -1), 0);

    whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, -1), -1);

    whenShown([](QMessageBox& box) { box.close(); });
    // A value other than -1 shows that the caller's own closed value comes back.
    EXPECT_EQ(dialogs.choose(QStringLiteral("q"), captions, 7), 7);
}

TEST(QtDialogs, InputBoxButtonsAreJapaneseAndCancelGivesTheEmptyText) {
    QtDialogs dialogs;
    QStringList seen;
    // Looks up a plain QWidget, as whenShown accepts only a QMessageBox.
    QTimer::singleShot(0, [&seen] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QPushButton* b : box->findChildren<QPushButton*>())
            seen << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Escape must drop the default text too, not hand it back.
    EXPECT_EQ(dialogs.input(QStringLiteral("名前"), QStringLiteral("既定")), QString());
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"OK", "キャンセル"}));
}

} // namespace
