// The recovery as the window shows it: posts typed into a window that is killed come back into
// the next window's log view, where the undo step cannot take them away. What the recovery
// asks and writes is tested without a window (tests/session/).
#include "durability/JournalFormat.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QDir>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Recovery = ChatTest;

TEST_F(Recovery, PostsOfAKilledWindowComeBackIntoTheViewAndAreNotUndone) {
    open();
    post(QStringLiteral("一"));
    post(QStringLiteral("二"));
    keepJournal = true;
    form.reset(); // killed: no close, its journal left
    dialogs.clear();

    dialogs.pick(0); // はい
    open();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"はい", "いいえ"}));
    const QString line = QStringLiteral("大翔 > %1(01/03 金 09:05:07)") + NL;
    const QString both = kSampleHeader + NL + line.arg(QStringLiteral("一")) + line.arg(QStringLiteral("二"));
    EXPECT_EQ(log(), both);
    EXPECT_EQ(replayJournal(dir.read(QStringLiteral("parlevo-recovery.journal"))).text, both)
        << "this run's journal starts from it";
    EXPECT_TRUE(state().UndoLog.isEmpty());
    ctrlZ(text2());
    EXPECT_EQ(log(), both) << "the undo step has nothing to take back";

    ASSERT_TRUE(form->close());
    EXPECT_EQ(dir.read(todayLogPath()), toCp932(both));
    EXPECT_TRUE(QDir(dir.path()).entryList({"parlevo-recovery*"}, QDir::Files | QDir::Hidden).isEmpty())
        << "a clean close removes the journal";
}

} // namespace
