// Past days' logs from the chat window: Ctrl+Shift+O (or the menu item) shows one window of
// them, in which today's log is the window's own text, posts not yet written included.
#include "log_browser/HitListModel.h"
#include "log_browser/LogBrowser.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QTreeView>

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct PastLogs : ChatTest {
    LogBrowser* browser() const { return form->findChild<LogBrowser*>(QStringLiteral("LogBrowser")); }
};

TEST_F(PastLogs, TheShortcutShowsOneWindowWithTodayFromTheWindowsText) {
    dir.write(QStringLiteral("log/20241224.txt"),
              toCp932(QStringLiteral("【チャット 聖夜 ルーム - 2024/12/24(火)】") + NL +
                      QStringLiteral("葵 > メリークリスマス") + NL));
    open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    select(0);
    post(QStringLiteral("今日の話"));
    QTest::keyClick(text2(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    LogBrowser* b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isWindow());
    ASSERT_EQ(b->days().rowCount(), 2);
    EXPECT_TRUE(b->days().isToday(0));
    EXPECT_FALSE(dir.exists(todayLogPath())); // listed from the chat window, not from the disk
    EXPECT_EQ(b->days().data(b->days().index(0, DayListModel::TitleColumn)).toString(), "初心者");
    EXPECT_EQ(b->dayView()->text(), log());

    // A post made since shows when today's log is chosen again.
    post(QStringLiteral("もうひとつ"));
    action(QStringLiteral("menu_pastlogs"))->trigger();
    EXPECT_EQ(form->findChildren<LogBrowser*>().size(), 1);
    auto* days = b->findChild<QTreeView*>(QStringLiteral("DayList"));
    for (int row : {1, 0})
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                          days->visualRect(b->days().index(row, 0)).center());
    EXPECT_EQ(b->dayView()->text(), log());
    // A search takes today's posts from the window too.
    QLineEdit* field = b->findChild<QLineEdit*>(QStringLiteral("DaySearchText"));
    typeText(field, QStringLiteral("話"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->searching(); }));
    ASSERT_EQ(b->hits().rowCount(), 1);
    EXPECT_EQ(b->hits().hit(0).day, 0);
    b->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return browser() == nullptr; }));
}

} // namespace
