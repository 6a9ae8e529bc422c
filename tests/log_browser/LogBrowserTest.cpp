/*
 * Drives the past days' window as a user would, by clicks and keys on widgets found by name, and
 * checks its models, labels, selections and the files on disk. A test usually writes day files
 * into a temporary log folder, opens the browser, waits for the summaries or the index, then
 * searches or clicks. Today's log is handed over by callbacks from the fixture instead of being
 * read from the folder. Listing, indexing and searching finish later than the call that starts
 * them, so the checks wait on the browser's state while the event loop runs. The last part also
 * checks, without a window, how a range of lines becomes a scene of text.
 */
#include "log_browser/LogBrowser.h"
#include "core/Cp932.h"
#include "day_index/IndexStore.h"
#include "durability/FileErrors.h"
#include "log_browser/HitListModel.h"
#include "log_browser/ResultScene.h"
#include "log_view/LogView.h"
#include "platform/AppServices.h"
#include "platform/Parallel.h"
#include "preview/LogPreview.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"
#include "tests/support/DialogsSettled.h"
#include "tests/support/PreviewText.h"
#include "tests/support/TempAppDir.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

const QString NL = QStringLiteral("\r\n");
// The header pattern given to the browser. What header() builds has this shape, with the title at
// %T and the date at %Y/%M/%D(%W), which is how a day's title can be told from its first line.
const QString kSampleHeader = QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】");

// Builds a day's first line with its line end: title 雑談 and date 2024/12/30(月) give 【チャット 雑談 ルーム -
// 2024/12/30(月)】. The date is taken as written, so the caller must keep it in step with the file
// name.
QString header(const char* title, const char* date) {
    return QStringLiteral("【チャット ") + QString::fromUtf8(title) + QStringLiteral(" ルーム - ") +
           QString::fromUtf8(date) + QStringLiteral("】") + NL;
}

// A test calls write() for its days first, changes todayText if it needs to, then calls open().
// Members are initialised in the order they stand, and the paths and services use dir, so dir must
// stay first.
struct Browser : ::testing::Test {
    TempAppDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services{dialogs, clock, random, shell, dir.path()};
    QString todayPath = dir.file(QStringLiteral("log/20250103.txt"));
    QString todayText = header("今日", "2025/01/03(金)") + QStringLiteral("葵 > 今日の話") + NL;
    /** The index of the days, in the test's own folder. */
    QString indexPath = dir.file(QStringLiteral("cache/Parlevo/days.sqlite"));
    std::unique_ptr<LogBrowser> browser;

    void TearDown() override { expectDialogsSettled(dialogs); }

    QString logDir() const { return dir.file(QStringLiteral("log/")); }
    void write(const QString& name, const QString& text) const {
        dir.write(QStringLiteral("log/") + name, toCp932(text));
    }

    // The log folder is made here because a test may have written no day. The callbacks read
    // todayPath and todayText from the fixture when they are called. The exposure check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    LogBrowser& open() {
        QDir().mkpath(logDir());
        browser = std::make_unique<LogBrowser>(
            services, logDir(), QStringList{kSampleHeader},
            TodaysLog{[this] { return todayPath; }, [this] { return todayText; }}, nullptr, indexPath);
        browser->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
        return *browser;
    }
    // Finds a widget by its object name and type, so renaming a widget in the window breaks the
    // tests that ask for it. The name is added to the failure message.
    template <class T> T* w(const char* name) const {
        T* found = browser->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeView* dayList() const { return w<QTreeView>("DayList"); }
    QTreeView* hitList() const { return w<QTreeView>("HitList"); }
    QString day(int row, int column) const {
        return browser->days().data(browser->days().index(row, column)).toString();
    }
    // Waits until each listed row has its summary, since rows appear before their title and first
    // post are read. The row count is asked again on each pass because the list can change
    // meanwhile.
    void waitSummaries() const {
        ASSERT_TRUE(QTest::qWaitFor([this] {
            for (int r = 0; r < browser->days().rowCount(); ++r)
                if (!browser->days().summarized(r))
                    return false;
            return true;
        }));
    }
    // Clicks through the viewport, because visualRect() gives viewport coordinates and a view
    // takes its item clicks there.
    static void click(QTreeView* list, int row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        ASSERT_TRUE(r.isValid()) << "row " << row << " is not on screen";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Enter starts the search without the typing pause. The last wait looks at searching()
    // straight away, so it relies on the key press having started the search before keyClick
    // returns; after it, hits and count are final.
    void search(const QString& words) const {
        // Each day from the index, so the count says nothing of days read from their files.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->indexing(); }));
        QLineEdit* field = w<QLineEdit>("DaySearchText");
        field->clear();
        typeText(field, words);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->searching(); }));
    }
    QString count() const { return w<QLabel>("DaySearchCount")->text(); }
};

TEST_F(Browser, NothingIsSaidFoundOrNotBeforeASearch) {
    write(QStringLiteral("20241230.txt"),
          header("雑談", "2024/12/30(月)") + QStringLiteral("大翔 > おはよう") + NL);
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->indexing(); }));
    // Lets queued events run, so a label text set late by the indexing would be there to fail the
    // next check.
    QApplication::processEvents();
    EXPECT_EQ(count(), "") << "the index made while the window opens is no search";
    search(QStringLiteral("ない言葉"));
    EXPECT_EQ(count(), "見つかりません");
}

TEST_F(Browser, ListsTheDaysNewestFirstWithTitleFirstPostAndSize) {
    write(QStringLiteral("20241230.txt"),
          header("雑談", "2024/12/30(月)") + QStringLiteral("大翔 > おはよう") + NL);
    // The first line doesn't fit the header pattern, so the title stays empty, yet the first post
    // is still taken from the second line.
    write(QStringLiteral("20241231.txt"),
          QStringLiteral("題名の読めない見出し") + NL + QStringLiteral("陽菜 > 大晦日") + NL);
    // An HTML day's title comes from its title element, and its first post is read as text: the
    // tags go and &gt; becomes >.
    write(QStringLiteral("20241231-2.htm"), QStringLiteral("<html><title>夜の部屋</title>") + NL +
                                                QStringLiteral("<p><b>葵</b> &gt; 年越し</p>") + NL);
    // The post is longer than the list shows, so 40 characters and an ellipsis are expected. The
    // file holds 43 bytes of header with its line end, 2000 of x and 2 of line end: 2045 bytes,
    // shown as 2.0 KB.
    write(QStringLiteral("20250102.log"), header("新年", "2025/01/02(木)") + QString(2000, u'x') + NL);
    // This name and the next aren't eight digits at the start, so neither may be listed: of six
    // files written four remain, and today makes five rows.
    write(QStringLiteral("memo.txt"), QStringLiteral("x"));
    write(QStringLiteral("2025-01-02.txt"), QStringLiteral("x"));
    open();
    waitSummaries();
    const QStringList dates{"2025/01/03(金)（今日）", "2025/01/02(木)", "2024/12/31(火)", "2024/12/31(火)",
                            "2024/12/30(月)"};
    // Two files of one date both get a row, and the one with the -2 suffix stands above the plain
    // one.
    const QStringList names{"20250103.txt", "20250102.log", "20241231-2.htm", "20241231.txt", "20241230.txt"};
    const QStringList titles{"今日", "新年", "夜の部屋", "", "雑談"};
    const QStringList posts{"葵 > 今日の話", QString(40, u'x') + QStringLiteral("…"), "葵 > 年越し",
                            "陽菜 > 大晦日", "大翔 > おはよう"};
    ASSERT_EQ(browser->days().rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(day(r, DayListModel::DateColumn), dates[r]);
        EXPECT_EQ(day(r, DayListModel::NameColumn), names[r]);
        EXPECT_EQ(day(r, DayListModel::TitleColumn), titles[r]);
        EXPECT_EQ(day(r, DayListModel::FirstPostColumn), posts[r]);
    }
    EXPECT_EQ(day(1, DayListModel::SizeColumn), "2.0 KB");
    EXPECT_EQ(day(4, DayListModel::SizeColumn),
              QString::number(QFileInfo(logDir() + names[4]).size()) + " B");
    EXPECT_EQ(day(0, DayListModel::SizeColumn), ""); // today's log is not written yet
}

TEST_F(Browser, ADayOpensReadOnlyWithEveryByteAndTodayFromTheChatWindow) {
    // Every kind of line end, bytes that are not CP932, no line end at the end; every byte value.
    const QByteArray days[] = {fixture(QStringLiteral("log_browser/odd_line_ends.txt")),
                               fixture(QStringLiteral("storage/all_bytes.bin"))};
    const QString names[] = {QStringLiteral("20241231.txt"), QStringLiteral("20241230.bin")};
    for (int i = 0; i < 2; ++i)
        dir.write(QStringLiteral("log/") + names[i], days[i]);
    write(QStringLiteral("20250103.txt"), QStringLiteral("what the disk holds")); // today's: not read
    // Taken before the browser opens, so the comparison at the end shows that viewing the day
    // didn't touch its file.
    const QDateTime before = QFileInfo(logDir() + names[0]).lastModified();
    open();
    LogView* view = browser->dayView();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // Row 0 is today, so names[i] is at row i + 1; the names are given newest first to match
        // the list.
        click(dayList(), i + 1);
        ASSERT_EQ(browser->openPath(), logDir() + names[i]);
        EXPECT_EQ(view->text(), fromCp932(days[i]));
        // Encoding the shown text again must give the same bytes, which holds only if bytes that
        // aren't CP932 and odd line ends survive the way into the view and back.
        EXPECT_EQ(toCp932(view->text()), days[i]);
        EXPECT_TRUE(view->isReadOnly());
        view->setFocus();
        // Typing, Enter and Delete go straight to the focused view, so the text can stay the same
        // only if the view refuses edits.
        QTest::keyClicks(view, "typed");
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Delete);
        EXPECT_EQ(toCp932(view->text()), days[i]);
        EXPECT_NE(w<QLabel>("DayNote")->text().indexOf("CP932でない文字を含みます"), -1);
    }

    click(dayList(), 0);
    EXPECT_EQ(view->text(), todayText);
    // The window is destroyed before the files are read again, so anything written on closing
    // would be caught too.
    browser.reset();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(dir.read(QStringLiteral("log/") + names[i]), days[i]);
    EXPECT_EQ(QFileInfo(logDir() + names[0]).lastModified(), before);
    EXPECT_EQ(dir.read(QStringLiteral("log/20250103.txt")), "what the disk holds");
    // Hidden files are counted as well: the two days and today's file, with nothing left beside
    // them.
    EXPECT_EQ(QDir(logDir()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(Browser, ASearchStreamsTheDaysNewestFirstAndAResultOpensItsDaySelected) {
    write(QStringLiteral("20240101.txt"),
          header("古い", "2024/01/01(月)") + "a" + NL + "b" + NL + "大翔 > 秘密のネコ" + NL);
    // The first line matches across hiragana, while ね and こ on lines of their own must not: a
    // match doesn't run over a line end. So this day gives one result.
    write(QStringLiteral("20240601.txt"),
          header("中", "2024/06/01(土)") + "ひみつ のねこ" + NL + "ね" + NL + "こ" + NL);
    write(QStringLiteral("20241231.txt"), header("新", "2024/12/31(火)") + "なにもない" + NL);
    todayText += QStringLiteral("ｹﾞﾈｺ") + NL;
    open();
    search(QStringLiteral("ねこ"));
    HitListModel& hits = browser->hits();
    ASSERT_EQ(hits.rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << hits.data(hits.index(r, 0)).toString() + " " + hits.data(hits.index(r, 1)).toString() + " " +
                     hits.data(hits.index(r, 2)).toString();
    EXPECT_EQ(shown, QStringList({"2025/01/03(金)（今日） 3 ｹﾞﾈｺ", "2024/06/01(土) 2 ひみつ のねこ",
                                  "2024/01/01(月) 4 大翔 > 秘密のネコ"}));
    EXPECT_EQ(count(), "3 件");

    click(hitList(), 0);
    EXPECT_EQ(browser->openPath(), todayPath);
    // Only the matched part is selected: ねこ meets the half-width ﾈｺ, and the ｹﾞ before it stays
    // out.
    EXPECT_EQ(browser->dayView()->textCursor().selectedText(), "ﾈｺ");
    // From the field: Down goes to the results, Enter on one opens its day there.
    browser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.get()));
    w<QLineEdit>("DaySearchText")->setFocus();
    QTest::keyClick(w<QLineEdit>("DaySearchText"), Qt::Key_Down);
    ASSERT_TRUE(hitList()->hasFocus());
    // The click above left result 0 current, so two steps down reach result 2, the oldest day.
    QTest::keyClick(hitList(), Qt::Key_Down);
    QTest::keyClick(hitList(), Qt::Key_Down);
    QTest::keyClick(hitList(), Qt::Key_Return);
    EXPECT_EQ(browser->openPath(), logDir() + "20240101.txt");
    EXPECT_TRUE(browser->dayView()->hasFocus());
    const QTextCursor cursor = browser->dayView()->textCursor();
    EXPECT_EQ(cursor.selectedText(), "ネコ");
    EXPECT_EQ(cursor.blockNumber(), 3);
    EXPECT_EQ(dayList()->currentIndex().row(), 3);

    // With loose matching off, only the line written in hiragana, ひみつ のねこ, is left; ﾈｺ and ネコ no
    // longer match.
    w<QCheckBox>("DaySearchLoose")->setChecked(false);
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(hits.rowCount(), 1);
    search(QStringLiteral("いぬ"));
    EXPECT_EQ(hits.rowCount(), 0);
    EXPECT_EQ(count(), "見つかりません");
}

TEST_F(Browser, AnHtmlDayShowsItsPreviewAndCtrlFFindsInTheDayShown) {
    write(QStringLiteral("20241230.html"), header("網", "2024/12/30(月)") + "<b>葵</b> &gt; ねこ<br>" + NL);
    write(QStringLiteral("20241229.txt"), header("文", "2024/12/29(日)") + "大翔 > いぬ と ねこ" + NL);
    open();
    auto* preview = w<LogPreview>("DayPreview");
    // Row 1 is the HTML day and row 2 the text day, so the preview must appear for the first and
    // go away again for the second.
    click(dayList(), 1);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_NE(previewText(*preview).indexOf("葵 > ねこ"), -1);
    click(dayList(), 2);
    EXPECT_FALSE(preview->isVisible());

    browser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.get()));
    browser->dayView()->setFocus();
    QTest::keyClick(browser->dayView(), Qt::Key_F, Qt::ControlModifier);
    auto* field = w<QLineEdit>("FindText");
    ASSERT_TRUE(field->isVisible());
    // The find field matches across kana as well: katakana イヌ selects いぬ in the line after the
    // header, which is block 1.
    typeText(field, QStringLiteral("イヌ"));
    EXPECT_EQ(browser->dayView()->textCursor().selectedText(), "いぬ");
    EXPECT_EQ(browser->dayView()->textCursor().blockNumber(), 1);
}

TEST_F(Browser, BadFilesAreListedAsSuchAndLeftOutOfASearchWithANote) {
    write(QStringLiteral("20240101.txt"), header("良", "2024/01/01(月)") + "猫" + NL);
    QDir().mkpath(logDir() + "20240102.txt");
    // Opening a FIFO for reading normally blocks until something writes to it, so the browser has
    // to tell its kind before opening it or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(logDir() + "20240103.txt").constData(), 0600), 0);
    write(QStringLiteral("20240104.txt"), header("拒", "2024/01/04(木)") + "猫" + NL);
    dir.write(QStringLiteral("log/20240105.txt"),
              "\x80\x81\x81\r\n\x94\x4c\r\n"); // a byte not CP932, then 猫
    QFile sparse(logDir() + "20240106.txt");   // 64 GB holding no data
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // The cast comes before the shift because 64 << 30 doesn't fit in an int. Only the length is
    // set, so on a file system with sparse files it takes almost no space.
    ASSERT_TRUE(sparse.resize(qint64(64) << 30));
    sparse.close();
    const QString refused = logDir() + "20240104.txt";
    // Fails only the opening for reading of the refused day; returning 0 lets all other file
    // operations through. The refusal is expected in the list as エラー70.
    ScopedFileFault fault([&](FileOp op, const QString& path) {
        return op == FileOp::OpenRead && path == refused ? FileError::PermissionDenied : 0;
    });
    open();
    waitSummaries();
    // Newest first: today, the 64 GB file, the one with bad bytes, the refused one, the FIFO, the
    // folder and the good day. Each bad entry keeps its row and gives its reason in place of a
    // first post.
    const QStringList posts{"葵 > 今日の話",
                            "読めません（エラー57）",
                            "［CP932でない文字を含みます］猫",
                            "読めません（エラー70）",
                            "通常のファイルではありません",
                            "フォルダです",
                            "猫"};
    ASSERT_EQ(browser->days().rowCount(), posts.size());
    for (int r = 0; r < posts.size(); ++r)
        EXPECT_EQ(day(r, DayListModel::FirstPostColumn), posts[r]) << r;
    EXPECT_EQ(day(1, DayListModel::SizeColumn), "64 GB");

    click(dayList(), 4);
    EXPECT_EQ(browser->dayView()->text(), "");
    EXPECT_NE(w<QLabel>("DayNote")->text().indexOf("通常のファイルではありません"), -1);

    search(QStringLiteral("猫"));
    // The good day and the day with bad bytes both match, since a byte that isn't CP932 doesn't
    // keep a file out of the search. The 64 GB file, the refused one, the FIFO and the folder are
    // the four left out.
    EXPECT_EQ(browser->hits().rowCount(), 2);
    EXPECT_EQ(count(), "2 件　4 個のファイルは読めないため検索していません");
    EXPECT_NE(w<QLabel>("DaySearchCount")->toolTip().indexOf(refused + "：読めません（エラー70）"), -1);
}

TEST_F(Browser, CancelStopsASearchAndSaysSo) {
    for (int d = 1; d <= 20; ++d)
        write(QStringLiteral("202401%1.txt").arg(d, 2, 10, QLatin1Char('0')), "猫" + NL);
    // A gate between the test and the search: the first file opened waits on the future until the
    // test sets the promise after its click.
    std::promise<void> cancelled;
    std::shared_future<void> go = cancelled.get_future().share();
    // Atomic because files can be opened on several threads at once while the test reads the count
    // from its own.
    std::atomic<int> searched = 0;
    const QString first = logDir() + "20240120.txt";
    // No index to be had (its folder would be a file): every day is read from its file.
    dir.write(QStringLiteral("cache"), "a file");
    open();
    // Summaries open the same files, so they must be done before the fault goes in; otherwise
    // their reads would be counted and one of them held at the gate.
    waitSummaries();
    // The search's first file opens only once the cancel has been clicked.
    ScopedFileFault fault([&](FileOp op, const QString& path) {
        if (op == FileOp::OpenRead && path.endsWith(".txt") && path != todayPath) {
            // The increment gives 0 to exactly one thread, so one file waits and the others opened
            // beside it go on.
            if (searched++ == 0)
                go.wait();
        }
        return 0;
    });
    QLineEdit* field = w<QLineEdit>("DaySearchText");
    typeText(field, QStringLiteral("猫"));
    QTest::keyClick(field, Qt::Key_Return);
    QPushButton* cancel = w<QPushButton>("DaySearchCancel");
    ASSERT_TRUE(cancel->isEnabled());
    // The days are read a few at a time: the cancel comes while the first of them waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return searched >= 1; }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Must follow the click, or the search could end before it is cancelled. It can't be left out
    // either, as the held file would wait on and the search would not end.
    cancelled.set_value();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->searching(); }));
    EXPECT_LE(searched.load(), int(usefulThreads())); // the days being read then, no more
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_NE(count().indexOf("キャンセルしました"), -1);
    EXPECT_LT(browser->hits().rowCount(), 20);
}

TEST_F(Browser, FollowsTheFolderWhileOpen) {
    write(QStringLiteral("20240101.txt"), header("一", "2024/01/01(月)") + "a" + NL);
    open();
    // Makes 20240101 the current day at row 1. When 20240102 is added above it, the selection has
    // to move with the day to row 2 and not stay on the row number.
    click(dayList(), 1);
    ASSERT_EQ(browser->days().rowCount(), 2);
    write(QStringLiteral("20240102.txt"), header("二", "2024/01/02(火)") + "b" + NL);
    // The folder is watched through the event loop, so the new row comes some time after the
    // write, and its title later still, once summarised.
    ASSERT_TRUE(QTest::qWaitFor([this] { return browser->days().rowCount() == 3; }));
    EXPECT_EQ(day(1, DayListModel::NameColumn), "20240102.txt");
    waitSummaries();
    EXPECT_EQ(day(1, DayListModel::TitleColumn), "二");
    // The day shown stays chosen.
    EXPECT_EQ(dayList()->currentIndex().row(), 2);
    QFile::remove(logDir() + "20240102.txt");
    ASSERT_TRUE(QTest::qWaitFor([this] { return browser->days().rowCount() == 2; }));
    EXPECT_EQ(day(1, DayListModel::NameColumn), "20240101.txt");
}

} // namespace

namespace {

// Gives each result as its day and text in the order shown, leaving out the line number in column
// 1.
QStringList resultRows(HitListModel& hits) {
    QStringList rows;
    for (int r = 0; r < hits.rowCount(); ++r)
        rows << hits.data(hits.index(r, 0)).toString() + " " + hits.data(hits.index(r, 2)).toString();
    return rows;
}

TEST_F(Browser, ResultsComeAsTheUserTypesAfterAShortPause) {
    write(QStringLiteral("20240101.txt"), header("古", "2024/01/01(月)") + "大翔 > 秘密のネコ" + NL);
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->indexing(); }));
    QLineEdit* field = w<QLineEdit>("DaySearchText");
    typeText(field, QStringLiteral("ねこ"));
    // No Enter: nothing yet while the keys come, the results once they pause.
    EXPECT_FALSE(browser->searching());
    EXPECT_EQ(browser->hits().rowCount(), 0);
    // A row alone isn't enough, because results can arrive while the search still runs and the
    // count is wanted in its final form.
    ASSERT_TRUE(QTest::qWaitFor([this] { return browser->hits().rowCount() == 1 && !browser->searching(); }));
    EXPECT_EQ(count(), "1 件");
    // Cleared: the results go.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // Nothing signals that no search will come, so this waits twice the pause: a search started by
    // the cleared field would have shown itself by then.
    QTest::qWait(LogBrowser::kTypingPause * 2);
    EXPECT_EQ(browser->hits().rowCount(), 0);
    EXPECT_FALSE(hitList()->isVisible());
}

TEST_F(Browser, ResultsAreNarrowedByDateRoomAndWordsAndOrderedEitherWay) {
    write(QStringLiteral("20240101.txt"),
          header("雑談", "2024/01/01(月)") + "大翔 > ねこ と いぬ" + NL + "葵 > ねこ" + NL);
    write(QStringLiteral("20240201.txt"), header("散歩部", "2024/02/01(木)") + "陽菜 > ネコ いぬ" + NL);
    write(QStringLiteral("20240301.txt"), header("雑談", "2024/03/01(金)") + "葵 > ﾈｺ" + NL);
    open();
    waitSummaries();
    search(QStringLiteral("ねこ"));
    // Days come newest first, but results within a day keep the order of the file, so 大翔 stays
    // above 葵 for 2024/01/01.
    EXPECT_EQ(resultRows(browser->hits()),
              QStringList({"2024/03/01(金) 葵 > ﾈｺ", "2024/02/01(木) 陽菜 > ネコ いぬ",
                           "2024/01/01(月) 大翔 > ねこ と いぬ", "2024/01/01(月) 葵 > ねこ"}));
    // Several words: the lines holding all of them.
    search(QStringLiteral("ねこ　いぬ"));
    EXPECT_EQ(resultRows(browser->hits()),
              QStringList({"2024/02/01(木) 陽菜 > ネコ いぬ", "2024/01/01(月) 大翔 > ねこ と いぬ"}));
    // The room, then oldest first.
    typeText(w<QLineEdit>("DaySearchRoom"), QStringLiteral("雑談"));
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(resultRows(browser->hits()),
              QStringList({"2024/03/01(金) 葵 > ﾈｺ", "2024/01/01(月) 大翔 > ねこ と いぬ",
                           "2024/01/01(月) 葵 > ねこ"}));
    // Index 1 is oldest first. Only the days turn round; the two lines of 2024/01/01 keep their
    // order.
    w<QComboBox>("DaySearchOrder")->setCurrentIndex(1);
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(resultRows(browser->hits()),
              QStringList({"2024/01/01(月) 大翔 > ねこ と いぬ", "2024/01/01(月) 葵 > ねこ",
                           "2024/03/01(金) 葵 > ﾈｺ"}));
    // A date range: February only, every room.
    w<QLineEdit>("DaySearchRoom")->clear();
    w<QCheckBox>("DaySearchRange")->setChecked(true);
    // The range leaves out 2024/01/01 before it and 2024/03/01 after it, so only the day of
    // 2024/02/01 is left.
    w<QDateEdit>("DaySearchFrom")->setDate(QDate(2024, 1, 15));
    w<QDateEdit>("DaySearchTo")->setDate(QDate(2024, 2, 29));
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(resultRows(browser->hits()), QStringList({"2024/02/01(木) 陽菜 > ネコ いぬ"}));
    // The first and last day are both in the range.
    w<QDateEdit>("DaySearchFrom")->setDate(QDate(2024, 2, 1));
    w<QDateEdit>("DaySearchTo")->setDate(QDate(2024, 3, 1));
    search(QStringLiteral("ねこ"));
    // Both days lie exactly on an end of the range, 2024/02/01 and 2024/03/01, so leaving out
    // either end would give 1.
    EXPECT_EQ(browser->hits().rowCount(), 2);
}

TEST_F(Browser, AnHtmlDaysResultReadsAsTextAndOpensAtItsPlaceInTheFileAndThePreview) {
    QString body;
    // These 300 lines push the wanted line far from the end of the file, so a preview window of
    // 2000 units at the day's end can't hold it.
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("<p><b>陽菜</b> &gt; 行%1</p>").arg(i) + NL;
    write(QStringLiteral("20241230.html"),
          "<html><head><style>\r\nb { color: red }\r\n</style></head><body>" + NL +
              "<p><b>大翔</b> &gt; おやすみ &amp; またね</p>" + NL + body);
    open();
    auto* preview = w<LogPreview>("DayPreview");
    preview->setWindowUnits(2000); // the page holds the day's end only
    search(QStringLiteral("大翔 > おや"));
    ASSERT_EQ(browser->hits().rowCount(), 1);
    EXPECT_EQ(resultRows(browser->hits()), QStringList({"2024/12/30(月) 大翔 > おやすみ & またね"}));
    // Counted from 0 in the file itself: the three lines up to the body tag come first, though
    // they hold no text to find.
    EXPECT_EQ(browser->hits().hit(0).line, 3);
    search(QStringLiteral("color"));
    EXPECT_EQ(browser->hits().rowCount(), 0); // a style is no text
    search(QStringLiteral("gt;"));
    EXPECT_EQ(browser->hits().rowCount(), 0); // nor is markup

    // In quotes, words are one phrase: its span in the file is selected, tags and entities whole.
    search(QStringLiteral("\"大翔 > おや\""));
    ASSERT_EQ(browser->hits().rowCount(), 1);
    click(hitList(), 0);
    EXPECT_EQ(browser->openPath(), logDir() + "20241230.html");
    // The match is made on the text 大翔 > おや, but the selection covers the file's own characters
    // between its ends, so the closing tag and &gt; are inside it.
    EXPECT_EQ(browser->dayView()->textCursor().selectedText(), "大翔</b> &gt; おや");
    // Only the line with &amp; has an & in its text. The & that begins each &gt; is markup, so 301
    // lines with it add no result.
    search(QStringLiteral("&"));
    ASSERT_EQ(browser->hits().rowCount(), 1);
    click(hitList(), 0);
    EXPECT_EQ(browser->dayView()->textCursor().selectedText(), "&amp;");
    // The preview shows the result's line, not the day's end.
    ASSERT_TRUE(previewSettled(*preview));
    const qsizetype at = browser->dayView()->text().indexOf("<p><b>大翔");
    EXPECT_LE(preview->windowStart(), at);
    EXPECT_NE(pageTextNow(*preview).indexOf("大翔 > おやすみ & またね"), -1);
}

TEST_F(Browser, DaysTheIndexDoesNotHoldAreReadFromTheirFilesAndTheCountSaysSo) {
    write(QStringLiteral("20240101.txt"), header("古", "2024/01/01(月)") + "ねこ" + NL);
    write(QStringLiteral("20240102.txt"), header("新", "2024/01/02(火)") + "ねこ" + NL);
    // With a plain file named cache, the folder for the index can't be made below it, so each
    // search must fall back to the files.
    dir.write(QStringLiteral("cache"), "a file"); // no index to be had
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->indexing(); }));
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(browser->hits().rowCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->indexing(); }));
    // Two days and not three, because today's text comes from its callback and isn't counted as
    // read from a file.
    EXPECT_EQ(count(), "2 件　2 日は索引にないためファイルから検索");

    // The index deleted while the window is open: the days come from their files, the index
    // catches up after that search, and the next one reads it.
    QFile::remove(dir.file(QStringLiteral("cache")));
    QDir().mkpath(dir.file(QStringLiteral("cache")));
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(count(), "2 件　2 日は索引にないためファイルから検索");
    // search() first waits for the indexing that followed the search before it, so by now both
    // days are in the index and the note is gone.
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(count(), "2 件");
    // The same round again with an index that had been in use: the browser must notice that it is
    // gone, read the files, and build it anew.
    IndexStore::remove(browser->indexPath());
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(count(), "2 件　2 日は索引にないためファイルから検索");
    search(QStringLiteral("ねこ"));
    EXPECT_EQ(count(), "2 件");
}

TEST_F(Browser, AtItsFirstSizeEveryHeaderIsWholeAndTheSearchRowStaysPut) {
    write(QStringLiteral("20240101.txt"), header("古", "2024/01/01(月)") + "ねこ" + NL);
    open();
    ASSERT_EQ(browser->size(), QSize(960, 640));
    QHeaderView* h = dayList()->header();
    browser->days().relist(); // as the folder watcher does: the model is reset
    // Today's date, the longest of the column, is whole too.
    EXPECT_GE(h->sectionSize(DayListModel::DateColumn),
              dayList()->fontMetrics().horizontalAdvance(day(0, DayListModel::DateColumn)) + 8);
    for (int c = 0; c < DayListModel::ColumnCount; ++c) {
        const QString title = browser->days().headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(title) + 8) << title.toStdString();
        // The right edge of each column has to lie inside the viewport, so all the headers can be
        // read without scrolling sideways.
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), dayList()->viewport()->width())
            << title.toStdString();
    }
    QLineEdit* field = w<QLineEdit>("DaySearchText");
    const QRect before = field->geometry();
    const QRect cancel = w<QPushButton>("DaySearchCancel")->geometry();
    // Sets a count far longer than the usual ones. The label must take it without pushing the
    // search field or the cancel button, so their geometry is compared after the layout has run.
    w<QLabel>("DaySearchCount")
        ->setText(QStringLiteral("123456789 件（最初の 10000 件を表示）　キャンセルしました　"
                                 "12 個のファイルは読めないため検索していません"));
    QApplication::processEvents();
    EXPECT_EQ(field->geometry(), before);
    EXPECT_EQ(w<QPushButton>("DaySearchCancel")->geometry(), cancel);
}

} // namespace

namespace {

TEST(ResultScenes, WholeLinesAroundTheResults) {
    const QString text = QStringLiteral("a\r\nb\nc\rd\r\ne\r\nf");
    struct Case {
        qsizetype first, last;
        int before, after;
        const char* scene;
    } cases[] = {
        {2, 2, 0, 0, "c"},           {2, 3, 1, 1, "b\nc\rd\r\ne"}, {0, 0, 2, 1, "a\r\nb"},
        {4, 5, 1, 3, "d\r\ne\r\nf"}, {3, 1, 0, 0, "b\nc\rd"},      {9, 9, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const ResultScene s = sceneOf(text, c.first, c.last, c.before, c.after);
        // start and length are positions in the whole text, so the scene is cut straight out of it
        // with its line ends as they were.
        EXPECT_EQ(text.mid(s.start, s.length), QString::fromUtf8(c.scene)) << c.first << "-" << c.last;
    }
}

TEST_F(Browser, ShiftClickOverResultsOfADaySelectsTheirSceneInTheDayView) {
    QString day = header("場", "2024/01/01(月)");
    for (int i = 1; i <= 9; ++i)
        day += QStringLiteral("葵 > %1 %2").arg(i).arg(i == 4 || i == 6 ? "ねこ" : "") + NL;
    write(QStringLiteral("20240101.txt"), day);
    write(QStringLiteral("20240102.txt"), header("他", "2024/01/02(火)") + "ねこ" + NL);
    open();
    search(QStringLiteral("ねこ"));
    ASSERT_EQ(browser->hits().rowCount(), 3);
    // Result 0 is the newer day, so 1 and 2 are posts 4 and 6. The plain click sets where the
    // range starts and the shift click where it ends.
    click(hitList(), 1);
    const QRect third = hitList()->visualRect(browser->hits().index(2, 0));
    QTest::mouseClick(hitList()->viewport(), Qt::LeftButton, Qt::ShiftModifier, third.center());
    EXPECT_EQ(browser->openPath(), logDir() + "20240101.txt");
    // Lines 4 and 6 of the posts, two lines around them: posts 2 to 8.
    EXPECT_EQ(
        browser->dayView()->textCursor().selectedText(),
        QStringLiteral(
            "葵 > 2 \u2029葵 > 3 \u2029葵 > 4 ねこ\u2029葵 > 5 \u2029葵 > 6 ねこ\u2029葵 > 7 \u2029葵 > 8 "));
    // From the results, the export's keys take that scene: rich copy gives its lines alone.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(hitList(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->mimeData()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("葵 > 2")) && copied.contains(QStringLiteral("葵 > 8")))
        << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("葵 > 1")) || copied.contains(QStringLiteral("葵 > 9")))
        << copied.toStdString();
    // Results of two days make no scene: the day view keeps the match.
    click(hitList(), 0);
    QTest::mouseClick(hitList()->viewport(), Qt::LeftButton, Qt::ShiftModifier, third.center());
    EXPECT_EQ(browser->dayView()->textCursor().selectedText(), "ねこ");
}

} // namespace
