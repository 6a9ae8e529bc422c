// The close never replaces a file at today's log path that this run did not read or write
// without asking: overwrite, keep both (the view beside it), or stay open.
#include "tests/chat_window/ChatTestSupport.h"

#include <QFile>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using CloseOverUnreadLog = ChatTest;

const QString kBeside = QStringLiteral("log/20250103-2.txt");
const QByteArray kOther = "written by another program\r\n";

QString line(const QString& words) {
    return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
}

TEST_F(CloseOverUnreadLog, AFileThatAppearedAfterTheStartIsAnsweredEveryWay) {
    const struct {
        int pick; // 上書きする, 両方残す, キャンセル, closed
        bool closes;
        bool logIsTheView;
        bool besideIsTheView;
    } cases[] = {
        {0, true, true, false},
        {1, true, false, true},
        {2, false, false, false},
        {-1, false, false, false},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.file(todayLogPath()));
        QFile::remove(dir.file(kBeside));
        open();
        post(QStringLiteral("今日"));
        dir.write(todayLogPath(), kOther);
        dialogs.clear();
        dialogs.pick(c.pick);
        EXPECT_EQ(form->close(), c.closes) << c.pick;
        ASSERT_EQ(dialogs.shown.size(), 1) << c.pick;
        EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"上書きする", "両方残す", "キャンセル"}));
        EXPECT_TRUE(dialogs.shown[0].prompt.contains(kBeside)) << "names where keep both writes";
        const QByteArray view = toCp932(kSampleHeader + NL + line(QStringLiteral("今日")));
        EXPECT_EQ(dir.read(todayLogPath()), c.logIsTheView ? view : kOther) << c.pick;
        EXPECT_EQ(dir.exists(kBeside), c.besideIsTheView) << c.pick;
        if (c.besideIsTheView) {
            EXPECT_EQ(dir.read(kBeside), view);
        }
        if (!c.closes) {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(log(), kSampleHeader + NL + line(QStringLiteral("今日"))) << "the view as it was";
        }
        EXPECT_EQ(dialogs.unexpected, 0);
    }
}

TEST_F(CloseOverUnreadLog, TheLogThisRunReadOrWroteIsReplacedWithoutAQuestion) {
    dir.write(todayLogPath(), toCp932(QStringLiteral("朝の分") + NL));
    open();
    post(QStringLiteral("昼"));
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(dir.read(todayLogPath()), toCp932(QStringLiteral("朝の分") + NL + line(QStringLiteral("昼"))));
    EXPECT_FALSE(dir.exists(kBeside));
}

// A log too large to read at start is shown as a new log; the close must not put that over it.
TEST_F(CloseOverUnreadLog, ALogThatCouldNotBeReadAtStartIsKept) {
    dir.write(todayLogPath(), QByteArray());
    {
        QFile big(dir.file(todayLogPath()));
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        ASSERT_TRUE(big.resize(qint64(2) << 30)); // sparse, past the reading limit
    }
    open();
    ASSERT_EQ(log(), kSampleHeader + NL);
    dialogs.clear();
    dialogs.pick(1); // 両方残す
    ASSERT_TRUE(form->close());
    EXPECT_EQ(QFile(dir.file(todayLogPath())).size(), qint64(2) << 30);
    EXPECT_EQ(dir.read(kBeside), toCp932(kSampleHeader + NL));
}

} // namespace
