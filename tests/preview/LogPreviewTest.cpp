/*
 * Drives a real preview that follows a LogView and compares what its page shows with the log after
 * posts, undos, edits by hand and scrolling. A change to the view reaches the page asynchronously,
 * so the tests wait for the page to settle before they look at it. Later tests take the page away,
 * by killing its renderer, hiding the preview or deleting it during a write, and check that it is
 * built again from the view's text. The last two cover the refusal to start the engine, by a
 * process path that does not exist and by too small an address space.
 */
#include "preview/LogPreview.h"
#include "log_view/LogView.h"
#include "preview/EngineModule.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/PreviewPage.h"
#include "tests/support/PreviewText.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <csignal>
#include <gtest/gtest.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// The preview is declared last, so it is built after the dialogs and the shell it is given, and it
// is destroyed before them and before the view it follows. Keep this order when adding members.
struct Preview {
    Preview() {
        preview.resize(400, 300);
        preview.show();
        preview.follow(&view);
    }
    // The tests call this straight after a change, with no wait of their own.
    QString shown() { return previewText(preview); }
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    LogPreview preview{dialogs, shell};
};

// The log is changed step by step in one view, so each expected text builds on the steps before it
// and steps cannot be moved alone.
TEST(LogPreview, FollowsPostsUndoAndRedoAtOnce) {
    Preview p;
    p.view.setText("<h1>チャット</h1>\r\n");
    EXPECT_EQ(p.shown(), "チャット");
    struct Step {
        const char* action; // "+text" appends, "-n" cuts n units from the end
        const char* shown;
    } steps[] = {
        {"+<b>大翔</b>: こんにちは<br>\r\n", "チャット\n大翔: こんにちは"},
        {"+<b>陽菜</b>: やあ<br>\r\n", "チャット\n大翔: こんにちは\n陽菜: やあ"},
        {"-21", "チャット\n大翔: こんにちは"}, // undo of the last post
        {"+<b>陽菜</b>: やあ<br>\r\n", "チャット\n大翔: こんにちは\n陽菜: やあ"},
        {"+>>", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>"}, // a tag, no line break
        {"+葵 > どうも<br>\r\n<hr>\r\n", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>葵 > どうも"},
        {"-6", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>葵 > どうも"},
    };
    // Lengths are UTF-16 units of the markup, not of the shown text. The last step cuts 6 units,
    // "<hr>" and its CR LF; a rule has no text, so the shown words stay the same as before the
    // cut.
    for (const auto& s : steps) {
        const QString a = QString::fromUtf8(s.action);
        if (a.startsWith('+'))
            p.view.append(a.mid(1));
        else
            p.view.truncate(p.view.length() - a.mid(1).toInt());
        EXPECT_EQ(p.shown(), QString::fromUtf8(s.shown)) << s.action;
    }
}

} // namespace

namespace {

// Posts from up to but not including to. The comma after the number closes it, so a search for
// "その6、" does not also find post 60.
QString posts(int from, int to) {
    QString s;
    for (int i = from; i < to; ++i)
        s += QString("<b>大翔</b>: 発言その%1、少し長めの言葉です<br>\r\n").arg(i);
    return s;
}

// One preview goes through the reader's positions in turn: at the end, at the top, back at the
// end, then taken to an edit. Each part relies on where the one before left the page.
TEST(LogPreview, StaysAtTheEndUnlessTheUserScrolledAwayAndFollowsAnEditHigherUp) {
    Preview p;
    // Small enough that 60 posts overflow it by far; in a tall window the end and the top would
    // both be on screen and the checks would say nothing.
    p.preview.resize(300, 150);
    p.preview.setEditPause(30);
    p.view.setText("<h1>とても長い見出しのあるチャットのログ</h1>\r\n" + posts(0, 60));
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "発言その59、")) << "shown at the end";
    p.view.append(posts(60, 61));
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "発言その60、")) << "a post keeps it at the end";
    // The last 10 units are the four characters "言葉です", "<br>" and CR LF, so the log then ends
    // inside the post's sentence. The append closes that line again and adds a rule.
    p.view.truncate(p.view.length() - 10); // an undo that cuts a line in two
    p.view.append("<br>\r\n<hr>\r\n");
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "発言その60、"))
        << "still at the end after an undo"
        << pageValue(p.preview, "scrollY+' '+innerHeight+' '+document.scrollingElement.scrollHeight")
               .toString()
               .toStdString();

    // False goes to the top, true to the end.
    p.preview.scrollToEdge(false); // the user reads from the top
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(p.preview, "とても"); }, 20000))
        << pageValue(p.preview, "scrollY+' '+innerHeight+' '+document.scrollingElement.scrollHeight")
               .toString()
               .toStdString();
    p.view.append(posts(61, 62));
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "とても")) << "the user's place is kept";
    // Posts 0 to 61 make 62. The cut above took only the tail of post 60, so it still counts.
    EXPECT_EQ(previewText(p.preview).count("発言"), 62);

    p.preview.scrollToEdge(true); // back at the end
    // Waits until the heading has left the screen, so that the next post arrives when the page is
    // really at its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !onScreen(p.preview, "とても"); }, 20000));
    p.view.append(posts(62, 63));
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "発言その62、"));

    // An edit by hand near the top shows after the pause, and the page goes there.
    QTextCursor c = p.view.textCursor();
    c.setPosition(p.view.text().indexOf("発言その3、") + 4);
    p.view.setTextCursor(c);
    p.view.setFocus();
    // Typed through key events rather than append(), so that the change counts as an edit by hand
    // and waits for the pause.
    QTest::keyClicks(&p.view, "XYZ");
    EXPECT_FALSE(pageTextNow(p.preview).contains("XYZ")) << "not while the user types";
    ASSERT_TRUE(previewSettled(p.preview));
    const QString edited = p.view.text().mid(p.view.text().indexOf("発言その3、"), 12).remove("<b>");
    ASSERT_TRUE(edited.contains("XYZ")) << edited.toStdString();
    EXPECT_TRUE(previewText(p.preview).contains(edited)) << edited.toStdString();
    EXPECT_TRUE(onScreen(p.preview, "XYZ")) << "the page shows the edited line";
}

// Checks the window on the log: its size at first, its growth by one post, and its way up to the
// first line.
TEST(LogPreview, ALongLogShowsItsEndAndItsHeadAndTakesInMoreWhenScrolledToTheTop) {
    // A room whose header opens a bordered table and whose posts are its rows.
    Preview p;
    p.preview.resize(400, 300);
    // A three-digit row takes 35 units, so 3000 units hold about 85 of the 400 rows, while the
    // whole log is close to 14,000 units. That gives the bounds of 50 and 400 on the rows below.
    p.preview.setWindowUnits(3000);
    QString log = "<h1>表のルーム</h1>\r\n<table border=1>\r\n";
    for (int i = 0; i < 400; ++i)
        log += QString("<tr><td>大翔</td><td>行%1</td></tr>\r\n").arg(i);
    p.view.setText(log);
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_GT(p.preview.windowStart(), 0);
    const QString shown = previewText(p.preview);
    EXPECT_TRUE(shown.startsWith("表のルーム")) << shown.left(40).toStdString();
    EXPECT_TRUE(shown.contains("行399"));
    EXPECT_FALSE(shown.contains("行100\t")) << "the middle is left out";
    const auto tables = [&] {
        return pageValue(p.preview, "document.querySelectorAll('table').length").toInt();
    };
    const auto rows = [&] {
        return pageValue(p.preview, "document.querySelectorAll('table tr').length").toInt();
    };
    // The table's opening tag stands only in the head, far above the window's rows. Were the two
    // parts parsed apart, the rows would lose their table or a second one would appear.
    EXPECT_EQ(tables(), 1) << "the posts are rows of the header's table";
    const int first = rows();
    EXPECT_LT(first, 400);
    EXPECT_GT(first, 50);
    p.view.append("<tr><td>陽菜</td><td>新しい行</td></tr>\r\n");
    ASSERT_TRUE(previewSettled(p.preview));
    // Exactly one more row: a post is added to the page without dropping rows at the window's top.
    EXPECT_EQ(rows(), first + 1);
    EXPECT_TRUE(onScreen(p.preview, "新しい行"));

    // At the top of the page the window takes in more, until it reaches the log's first lines
    // (it moves past its bound: the page holds at most two windows' worth).
    for (int i = 0; i < 12 && p.preview.windowStart() > 0; ++i) {
        p.preview.scrollToEdge(false);
        (void)QTest::qWaitFor([&] { return p.preview.isRendering(); }, 3000); // it may grow at once
        ASSERT_TRUE(previewSettled(p.preview));
    }
    EXPECT_EQ(p.preview.windowStart(), 0);
    EXPECT_TRUE(previewText(p.preview).contains("行0\n")) << "the first row";
    EXPECT_GT(rows(), first);
    // The log has 401 rows by now, so fewer on the page means that rows at the end were dropped
    // while the window moved up.
    EXPECT_LT(rows(), 401) << "the window's far end let go";
    EXPECT_EQ(tables(), 1);
}

TEST(LogPreview, WhenThePagesProcessDiesItSaysSoAndShowsTheLogAgainOnTheNextChange) {
    Preview p;
    p.view.setText("<h1>部屋</h1>\r\n<b>A</b>: 一つ目<br>\r\n");
    ASSERT_EQ(p.shown(), "部屋\nA: 一つ目");
    const qint64 pid = p.preview.page()->renderProcessPid();
    // Needed before the kill: a pid of 0 would send the signal to the test's own process group.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.preview.notice().isEmpty(); }, 30000));
    EXPECT_EQ(p.preview.notice(),
              "プレビューの表示が途中で止まりました。ログが変わると、もう一度表示します。");
    p.view.append("<b>B</b>: 二つ目<br>\r\n");
    // The page that died held the first post, so finding both means that the whole log was written
    // again, not just the new line.
    EXPECT_EQ(p.shown(), "部屋\nA: 一つ目\nB: 二つ目");
    EXPECT_TRUE(p.preview.notice().isEmpty());
}

TEST(LogPreview, AfterItsRendererEndedThePageComesBackAMomentLaterOrWhenShownAgain) {
    Preview p;
    p.view.setText("<h1>部屋</h1>\r\n<b>A</b>: 一つ目<br>\r\n");
    ASSERT_EQ(p.shown(), "部屋\nA: 一つ目");
    // Returns only once the notice is up. Without that wait, the callers' check for an empty
    // notice could pass before the renderer's end was even noticed.
    const auto killRenderer = [&] {
        const qint64 pid = p.preview.page()->renderProcessPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.preview.notice().isEmpty(); }, 30000));
    };
    killRenderer();
    // Nothing changes in the log: a moment later the page is there again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.preview.notice().isEmpty(); }, 20000));
    EXPECT_EQ(p.shown(), "部屋\nA: 一つ目");
    // Hidden first and killed after, so the end is noticed while the preview is out of sight and
    // the reload comes with show().
    p.preview.hide();
    killRenderer();
    p.preview.show(); // shown again: loaded again
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.preview.notice().isEmpty(); }, 20000));
    EXPECT_EQ(p.shown(), "部屋\nA: 一つ目");
}

// The renderer's process id tells whether the page is the same one: it must be unchanged after a
// short hide and gone after a long one.
TEST(LogPreview, APreviewHiddenForAWhileLetsItsPageGoAndMakesItAnewWhenShown) {
    Preview p;
    p.preview.setReleaseDelay(300);
    p.view.setText("<h1>部屋</h1>\r\n<b>A</b>: 一つ目<br>\r\n");
    ASSERT_EQ(p.shown(), "部屋\nA: 一つ目");
    const qint64 renderer = p.preview.page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    p.preview.hide();
    QTest::qWait(100);
    p.preview.show(); // back before the delay: the same page
    // With the 100 before it this makes 500 since the hide, past the delay of 300. A release that
    // show() had not called off would have happened by now.
    QTest::qWait(400);
    ASSERT_NE(p.preview.page(), nullptr);
    EXPECT_EQ(p.preview.page()->renderProcessPid(), renderer);
    p.preview.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.preview.page() == nullptr; }, 5000)) << "the page went";
    // Signal 0 sends nothing and only asks whether the process exists. An ended process counts as
    // existing until it is reaped, so this needs time even after the page is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(pid_t(renderer), 0) != 0; }, 20000))
        << "its renderer ended";
    // There is no page to write to at this point; the post has to come from the view's text when
    // the page is made.
    p.view.append("<b>B</b>: 二つ目<br>\r\n"); // while hidden
    p.preview.show();
    EXPECT_EQ(p.shown(), "部屋\nA: 一つ目\nB: 二つ目") << "made anew";
    ASSERT_NE(p.preview.page(), nullptr);
    EXPECT_TRUE(p.preview.notice().isEmpty());
}

// The page let go, or the preview deleted, while a long log is still being written to it: the
// engine answers what it owed while its page goes, those answers are dropped, and the program
// goes on (a fault here is a use after free, which the sanitizer build shows).
TEST(LogPreview, APageLetGoWhileALongLogIsWrittenDropsWhatItOwed) {
    // Long enough that writing it takes many pieces, so the page can be taken away in the middle.
    QString log = QStringLiteral("<h1>部屋</h1>\r\n");
    for (int i = 0; log.size() < 3'000'000; ++i)
        log += QStringLiteral("<b>大翔</b>: 発言 %1 です。<br>\r\n").arg(i);
    {
        Preview p;
        p.preview.setReleaseDelay(0);
        p.view.setText(log);
        // Both conditions matter: the page must exist and still be rendering, or the hide below
        // would come before or after the write instead of during it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return p.preview.page() != nullptr && p.preview.isRendering(); }, 30000));
        QTest::qWait(50); // pieces on their way
        p.preview.hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.preview.page() == nullptr; }, 5000)) << "the page went";
        // The log is replaced while there is no page. The new page must show this line alone, with
        // nothing of the long log's pieces.
        p.view.setText(QStringLiteral("<b>A</b>: 一つ目<br>\r\n"));
        p.preview.show();
        EXPECT_EQ(p.shown(), "A: 一つ目") << "made anew";
    }
    {
        Preview p;
        p.view.setText(log);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return p.preview.page() != nullptr && p.preview.isRendering(); }, 30000));
        QTest::qWait(50);
    } // deleted with pieces on their way
    // A fresh preview in the same process shows that the engine still works after both losses.
    Preview after;
    after.view.setText(QStringLiteral("<b>B</b>: 二つ目<br>\r\n"));
    EXPECT_EQ(after.shown(), "B: 二つ目");
}

TEST(LogPreview, WhereTheEngineCannotRunItSaysWhyAndTheProgramGoesOn) {
    const QByteArray before = qgetenv("QTWEBENGINEPROCESS_PATH");
    // Set before the Preview is made, because the constructor already shows it. The path names no
    // file, so there is no engine process to start.
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    Preview p;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.preview.notice().isEmpty(); }, 10000));
    // Put back before the checks, as the environment belongs to the whole process and other tests
    // start the engine too. An unset and an empty variable both read as empty here and both end up
    // unset.
    if (before.isEmpty())
        qunsetenv("QTWEBENGINEPROCESS_PATH");
    else
        qputenv("QTWEBENGINEPROCESS_PATH", before);
    EXPECT_TRUE(p.preview.notice().startsWith("プレビューを表示できません。"))
        << p.preview.notice().toStdString();
    EXPECT_TRUE(p.preview.notice().contains("libqt6webenginecore6-bin"));
    EXPECT_EQ(p.preview.page(), nullptr) << "the engine was never started";
    // Text can still be set and read with no page behind it.
    p.view.setText("<b>A</b>: 投稿はそのまま<br>\r\n"); // the rest works on
    EXPECT_EQ(p.view.text(), "<b>A</b>: 投稿はそのまま<br>\r\n");
}

} // namespace

namespace {

// The limit is passed in as a number, so no real limit is set on the process. The two middle cases
// pin the border: kEngineAddressSpace itself is enough, one byte less is not.
TEST(LogPreview, UnderTooSmallAnAddressSpaceTheEngineIsNotStarted) {
    const struct {
        quint64 limit;
        bool refused;
    } cases[] = {
        {2'500'000'000, true},
        {kEngineAddressSpace - 1, true},
        {kEngineAddressSpace, false},
        {quint64(64) << 30, false},
    };
    for (const auto& c : cases) {
        const QString why = addressSpaceShortage(c.limit);
        EXPECT_EQ(!why.isEmpty(), c.refused) << c.limit;
        if (c.refused) {
            EXPECT_TRUE(why.startsWith("プレビューを表示できません。")) << why.toStdString();
            // The message gives the limit in units of 2^20 bytes, rounded down: 2,500,000,000 >>
            // 20 is 2384, so it must contain "2384 MB".
            EXPECT_TRUE(why.contains(QString::number(c.limit >> 20) + " MB")) << why.toStdString();
        }
    }
}

} // namespace
