// Export and rich copy from the past days' window: the day shown, or its selected lines.
#include "core/Cp932.h"
#include "export/ExportCommand.h"
#include "log_browser/LogBrowser.h"
#include "log_view/LogView.h"
#include "platform/AppServices.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"
#include "tests/support/TempAppDir.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Each test writes one day's file, opens the browser on that folder and drives it by keys. The
// members are built in the order they stand, and services takes the doubles and dir, so it has to
// come after them.
struct BrowserExport : ::testing::Test {
    TempAppDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services{dialogs, clock, random, shell, dir.path()};
    QStringList offered;
    std::unique_ptr<LogBrowser> browser;

    void SetUp() override {
        // Answers the save dialog with the very path proposed, so offered holds the name to check
        // and the export is written where that name says.
        dialogs.saveAs = [this](const QString& proposed) {
            offered << proposed;
            return proposed;
        };
        QDir().mkpath(dir.file("log"));
    }
    void TearDown() override { browser.reset(); }
    void openDay(const QString& name, const QString& text) {
        dir.write("log/" + name, toCp932(text));
        browser = std::make_unique<LogBrowser>(services, dir.file("log/"), QStringList{},
                                               TodaysLog{[] { return QString(); }, [] { return QString(); }});
        browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
        // The row is looked up by the file's full path, so the tests don't depend on where the day
        // falls in the list.
        browser->openDay(browser->days().rowOf(dir.file("log/" + name)));
        ASSERT_EQ(browser->openPath(), dir.file("log/" + name));
    }
    /** Selects the shown lines [first, last] (from 0) of the day. */
    void selectLines(int first, int last) {
        LogView* view = browser->dayView();
        QTextCursor c(view->document()->findBlockByNumber(first));
        // The selection ends one character into the last line, so that line is only partly
        // selected. The tests expect it whole, which means the export must widen a selection to
        // full lines.
        c.setPosition(view->document()->findBlockByNumber(last).position() + 1, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
    }
};

TEST_F(BrowserExport, APastDaysSelectedLinesGoToAPdfNamedAfterThatDay) {
    openDay("20241230.txt", "一行目\r\n二行目\r\n三行目\r\n四行目\r\n");
    selectLines(1, 2);
    QTest::keyClick(browser.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(offered, QStringList{dir.file("log/20241230-0905.pdf")});
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    // The skip comes after the check of the proposed name, so that part runs even without the
    // tool.
    if (tool.isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QProcess p;
    p.start(tool, {offered[0], "-"});
    p.waitForFinished(60000);
    // pdftotext ends a page with a form feed, which is no part of the lines compared.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).remove('\f').trimmed(), "二行目\n三行目");
}

TEST_F(BrowserExport, RichCopyOfATableRoomsScenePutsItsRowsInTheTable) {
    openDay("20241230.htm", "<h1>部屋</h1>\r\n<table>\r\n<tr><td>一</td></tr>\r\n<tr><td>二</td></tr>\r\n");
    selectLines(3, 3);
    QTest::keyClick(browser.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "<tr><td>二</td></tr>");
    EXPECT_TRUE(data->html().contains("<table><tr><td>二</td></tr></table>")) << data->html().toStdString();
    EXPECT_FALSE(data->html().contains("部屋"));
}

} // namespace
