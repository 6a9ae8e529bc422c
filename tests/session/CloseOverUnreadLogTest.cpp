// The close never replaces a file at today's log path that this run did not read or write
// without asking: overwrite, keep both (the log beside it), or stay open.
#include "core/Cp932.h"
#include "tests/session/SessionRun.h"

#include <QFile>

using namespace parlevo;
using namespace parlevo::test;

namespace {

const QString kToday = QStringLiteral("log/20250103.txt");
const QString kBeside = QStringLiteral("log/20250103-2.txt");
const QByteArray kOther = "written by another program\r\n";

QString line(const QString& words) {
    return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
}

struct CloseOverUnreadLog : SessionRunTest {
    /** A run that starts after a clean end (no journal left). */
    void startAfterACleanEnd() {
        run.reset();
        QFile::remove(dir.file(QStringLiteral("parlevo-recovery.journal")));
        start();
    }
};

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
        QFile::remove(dir.file(kToday));
        QFile::remove(dir.file(kBeside));
        startAfterACleanEnd();
        run->log.append(line(QStringLiteral("今日")));
        dir.write(kToday, kOther);
        dialogs.clear();
        dialogs.pick(c.pick);
        EXPECT_EQ(!run->close(), c.closes) << c.pick;
        ASSERT_EQ(dialogs.shown.size(), 1) << c.pick;
        EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"上書きする", "両方残す", "キャンセル"}));
        EXPECT_TRUE(dialogs.shown[0].prompt.contains(kBeside)) << "names where keep both writes";
        const QByteArray view = toCp932(kSampleHeader + NL + line(QStringLiteral("今日")));
        EXPECT_EQ(dir.read(kToday), c.logIsTheView ? view : kOther) << c.pick;
        EXPECT_EQ(dir.exists(kBeside), c.besideIsTheView) << c.pick;
        if (c.besideIsTheView) {
            EXPECT_EQ(dir.read(kBeside), view);
        }
        if (!c.closes) {
            EXPECT_TRUE(run->feed->journal().running()) << "the run goes on";
            EXPECT_EQ(log(), kSampleHeader + NL + line(QStringLiteral("今日"))) << "the log as it was";
        }
        EXPECT_EQ(dialogs.unexpected, 0);
    }
}

TEST_F(CloseOverUnreadLog, TheLogThisRunReadOrWroteIsReplacedWithoutAQuestion) {
    dir.write(kToday, toCp932(QStringLiteral("朝の分") + NL));
    startAfterACleanEnd();
    run->log.append(line(QStringLiteral("昼")));
    ASSERT_FALSE(run->close());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(dir.read(kToday), toCp932(QStringLiteral("朝の分") + NL + line(QStringLiteral("昼"))));
    EXPECT_FALSE(dir.exists(kBeside));
}

// A log too large to read at start is shown as a new log; the close must not put that over it.
TEST_F(CloseOverUnreadLog, ALogThatCouldNotBeReadAtStartIsKept) {
    dir.write(kToday, QByteArray());
    {
        QFile big(dir.file(kToday));
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        ASSERT_TRUE(big.resize(qint64(2) << 30)); // sparse, past the reading limit
    }
    startAfterACleanEnd();
    ASSERT_EQ(log(), kSampleHeader + NL);
    dialogs.clear();
    dialogs.pick(1); // 両方残す
    ASSERT_FALSE(run->close());
    EXPECT_EQ(QFile(dir.file(kToday)).size(), qint64(2) << 30);
    EXPECT_EQ(dir.read(kBeside), toCp932(kSampleHeader + NL));
}

} // namespace
