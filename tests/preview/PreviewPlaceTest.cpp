// The preview's page as its reader sees it: a plain-text log as text, the place kept through
// later layout changes, a far edit shown, the gap between the head and the window marked, and
// the page's own length bounded.
#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "preview/PageWrites.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/PreviewPage.h"
#include "tests/support/PreviewText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Shown and following before any text is set, so every change reaches the page the way a running
// log does. The preview comes last among the members and is therefore destroyed first, while the
// view, the dialogs and the shell still exist.
struct Preview {
    explicit Preview(QSize size = {400, 300}) {
        preview.resize(size);
        preview.show();
        preview.follow(&view);
    }
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    LogPreview preview{dialogs, shell};
};

// Used in failure messages: the page is at its end when the first two numbers add up to the third.
QString scrollState(LogPreview& preview) {
    return pageValue(preview, "scrollY+' '+innerHeight+' '+document.scrollingElement.scrollHeight")
        .toString();
}

/** The words of the page's mark on one side ("above", "below"), empty when there is none. */
QString markWords(LogPreview& preview, const char* side) {
    // The words are read from an attribute, since the mark has no text of its own. The side goes
    // into the selector without quotes and must be a plain word.
    return pageValue(preview,
                     QString("(function(){var m=document.querySelector('parlevo-mark[data-side=%1]');"
                             "return m?m.getAttribute('data-words'):'';})()")
                         .arg(side))
        .toString();
}

/** The mark is drawn: its box has a height, and its words are its generated content. */
bool markDrawn(LogPreview& preview, const char* side) {
    // A missing ::before gives the content "none" or "normal", both shorter than 10 characters, so
    // the length test tells a drawn mark from an unstyled one.
    return pageValue(preview,
                     QString("(function(){var m=document.querySelector('parlevo-mark[data-side=%1]');"
                             "if(!m)return false;var c=getComputedStyle(m,'::before').content;"
                             "return m.getBoundingClientRect().height>10&&c.length>10;})()")
                         .arg(side))
        .toBool();
}

// The length of the page's markup written out again, in UTF-16 units, so it can be compared with
// the log's own length.
qsizetype pageLength(LogPreview& preview) {
    return pageValue(preview, "document.documentElement.outerHTML.length").toLongLong();
}

// From is included, to is not. With a three-digit number a post takes 34 units, from which the
// sizes below follow.
QString posts(int from, int to) {
    QString s;
    for (int i = from; i < to; ++i)
        s += QString("<b>大翔</b>: 発言その%1、少し長めの言葉です<br>\r\n").arg(i);
    return s;
}

// The same text goes through both readings: as plain text its tags and "&amp;" show literally, and
// after the switch back the one "<b>" becomes an element again.
TEST(PreviewPlace, APlainTextLogShowsItsLinesAsLinesAndNoMarkup) {
    Preview p({300, 300});
    p.preview.setPlainText(true);
    const QString log =
        "【チャット ルーム】\r\n<b>大翔</b>: 1 < 2 & 3 > 2\r\n陽菜 > &amp; は &amp; のまま\r\n\r\n"
        "葵 > " +
        QString("とても長い行は幅で折り返します。").repeated(8) + "\r\n";
    p.view.setText(log);
    EXPECT_EQ(previewText(p.preview), "【チャット ルーム】\n<b>大翔</b>: 1 < 2 & 3 > 2\n"
                                      "陽菜 > &amp; は &amp; のまま\n\n葵 > " +
                                          QString("とても長い行は幅で折り返します。").repeated(8));
    EXPECT_EQ(pageValue(p.preview, "document.querySelectorAll('b').length").toInt(), 0) << "no tag read";
    // A document no wider than the window has nothing to scroll sideways.
    EXPECT_LE(pageValue(p.preview, "document.scrollingElement.scrollWidth").toInt(),
              pageValue(p.preview, "innerWidth").toInt())
        << "the long line wraps to the width";
    p.view.append("大翔 > <i>追加</i>\r\n");
    EXPECT_TRUE(previewText(p.preview).endsWith("のまま\n\n葵 > " +
                                                QString("とても長い行は幅で折り返します。").repeated(8) +
                                                "\n大翔 > <i>追加</i>"));
    // The log does not change here; the switch alone has to bring about a new rendering.
    p.preview.setPlainText(false); // an HTML room: read as HTML again
    EXPECT_TRUE(previewText(p.preview).contains("大翔: 1 < 2 & 3 > 2"));
    EXPECT_EQ(pageValue(p.preview, "document.querySelectorAll('b').length").toInt(), 1);
}

TEST(PreviewPlace, TheEndStaysOnScreenThroughAStyleSheetArrivingAndAfterAPost) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("log"));
    QFile css(dir.filePath("log/chat.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    // Each line becomes 50 pixels high, so the page grows a lot once the sheet applies, and a
    // place at the end held only by its old offset would be left far above the end.
    css.write("body{font-size:20px;line-height:2.5}\n");
    css.close();
    // Three ways a sheet may arrive: linked, imported beside one on the network, and linked after
    // a network sheet and a script. The refused ones must not hold up chat.css or the scrolling.
    for (const char* header :
         {"<link rel=\"stylesheet\" href=\"chat.css\">",
          "<style>@import url(\"chat.css\");@import url(\"https://example.com/x.css\");</style>",
          "<link rel=\"stylesheet\" href=\"https://example.com/x.css\"><script>x()</script>"
          "<link rel=\"stylesheet\" href=\"chat.css\">"}) {
        Preview p({300, 200});
        p.preview.setBaseDirectory(dir.filePath("log"));
        QString log = QString(header) + "\r\n<h1>スタイルのあるルーム</h1>\r\n";
        for (int i = 0; i < 80; ++i)
            log += QString("<b>大翔</b>: 発言 末尾%1<br>\r\n").arg(i);
        p.view.setText(log);
        ASSERT_TRUE(previewSettled(p.preview));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Waits until the sheet really applies. Checked any earlier, the last post could
                // be on screen merely because the page had not grown yet.
                return pageValue(p.preview, "getComputedStyle(document.body).fontSize").toString() == "20px";
            },
            20000))
            << header;
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(p.preview, "末尾79"); }, 5000))
            << header << " " << scrollState(p.preview).toStdString();
        p.view.append("<b>大翔</b>: 発言 末尾80<br>\r\n");
        ASSERT_TRUE(previewSettled(p.preview));
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(p.preview, "末尾80"); }, 5000))
            << header << " " << scrollState(p.preview).toStdString();
    }
}

// The counterpart of staying at the end: once the reader has scrolled up, neither growth of the
// layout nor a post may pull the page down.
TEST(PreviewPlace, AReaderWhoScrolledAwayKeepsThePlaceThroughALaterLayoutChange) {
    Preview p({300, 200});
    p.view.setText("<h1>ルーム</h1>\r\n" + posts(0, 80));
    ASSERT_TRUE(previewSettled(p.preview));
    QWidget* page = p.preview.webView()->focusProxy();
    // Real key presses to the page's input widget, with pauses for each scroll to take effect, so
    // that the page sees the reader move rather than a call from the program.
    for (int i = 0; i < 6; ++i) { // the reader goes up a few screens by keys
        QTest::keyClick(page, Qt::Key_PageUp);
        QTest::qWait(100);
    }
    QTest::qWait(300);
    ASSERT_FALSE(onScreen(p.preview, "発言その79、")) << scrollState(p.preview).toStdString();
    const QString near = pageValue(p.preview, "document.elementFromPoint(20,60).textContent").toString();
    // The page grows above and below the reader (a sheet, pictures arriving).
    pageValue(p.preview, "document.body.style.lineHeight='3';0");
    QTest::qWait(300);
    EXPECT_FALSE(onScreen(p.preview, "発言その79、")) << "not taken to the end";
    p.view.append(posts(80, 81));
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_FALSE(onScreen(p.preview, "発言その80、")) << "a post does not take the reader away";
    EXPECT_FALSE(near.isEmpty());
}

// The edited post lies outside both the head and the window, so the preview has to move its window
// there and later back to the end.
TEST(PreviewPlace, AnEditByHandFarAboveTheWindowShowsTheEditedLine) {
    Preview p({400, 200});
    p.preview.setEditPause(30);
    p.preview.setWindowUnits(3000);
    p.view.setText("<h1>長いルーム</h1>\r\n" + posts(0, 600)); // some 20,000 units: far beyond the bound
    ASSERT_TRUE(previewSettled(p.preview));
    // Post 30 starts near unit 1,000, beyond the head's 750, and the window starts beyond 6,000.
    // Two windows' worth cannot span both the edit and the log's end.
    ASSERT_GT(p.preview.windowStart(), 6000);
    QTextCursor c = p.view.textCursor();
    // "発言その" is four units, so the caret stands right before the number and the typing gives
    // "発言そのXYZ30、".
    c.setPosition(p.view.text().indexOf("発言その30、") + 4);
    p.view.setTextCursor(c);
    p.view.setFocus();
    QTest::keyClicks(&p.view, "XYZ");
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "XYZ")) << scrollState(p.preview).toStdString();
    // windowEnd() is an offset while the window stops short of the log's end, and -1 when it
    // reaches it, as the check further down shows.
    EXPECT_GE(p.preview.windowEnd(), 0) << "the window moved there: it did not grow to the end";
    EXPECT_TRUE(markDrawn(p.preview, "below"));
    p.view.append(posts(600, 601)); // a post below the page: the reader stays at the edit
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_TRUE(onScreen(p.preview, "XYZ"));
    // The End key scrolls only the page, whose bottom is not the log's. The preview has to notice
    // this and bring the window back to the last post.
    QTest::keyClick(p.preview.webView()->focusProxy(), Qt::Key_End); // back at the end of the log
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_EQ(p.preview.windowEnd(), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(p.preview, "発言その600、"); }, 5000));
}

// Works out the gap from the log's text and compares it with the mark's words, then checks the
// mark's place in the table and that neither the page's text nor a selection contains it.
TEST(PreviewPlace, TheGapIsMarkedAndTheMarkIsNoTextOfTheLog) {
    Preview p({400, 300});
    p.preview.setWindowUnits(3000);
    QString log = "<h1>表のルーム</h1>\r\n<table border=1>\r\n";
    for (int i = 0; i < 400; ++i)
        log += QString("<tr><td>大翔</td><td>行%1</td></tr>\r\n").arg(i);
    p.view.setText(log);
    ASSERT_TRUE(previewSettled(p.preview));
    const QString text = p.view.text();
    const qsizetype head = headEnd(text, 3000 / 4); // the head: a quarter of the window at most
    const qsizetype w = p.preview.windowStart();
    ASSERT_GT(w, head);
    // The gap runs from the head's end to the window's start. Every line of this log ends in CR
    // LF, so counting those gives the lines left out.
    const qsizetype lines = text.mid(head, w - head).count("\r\n");
    EXPECT_EQ(markWords(p.preview, "above"),
              QString("（ここにログの %1 行（%2 文字）があります。上へスクロールすると表示します）")
                  .arg(QLocale(QLocale::English).toString(lines))
                  .arg(QLocale(QLocale::English).toString(w - head)));
    EXPECT_EQ(markWords(p.preview, "below"), "");
    EXPECT_TRUE(markDrawn(p.preview, "above"));
    // Walks from the mark to its cell and on to the row, then names the row's parent and both
    // neighbours. Ten pixels are allowed for the table's borders and spacing.
    EXPECT_EQ(pageValue(p.preview,
                        "(function(){var m=document.querySelector('parlevo-mark');"
                        "var r=m.parentNode.parentNode;return r.parentNode.localName+' '+r.localName+' '+"
                        "r.previousElementSibling.localName+' '+r.nextElementSibling.localName+' '+"
                        "(m.getBoundingClientRect().width>=document.querySelector('table')"
                        ".getBoundingClientRect().width-10);})()")
                  .toString(),
              "tbody tr tr tr true")
        << "a row of its own across the table, between the head's rows and the window's";
    // Never text of the document: not in what the page's text gives, a find or a copy.
    EXPECT_FALSE(previewText(p.preview).contains("ここにログ"));
    p.preview.page()->triggerAction(QWebEnginePage::SelectAll);
    // The selection is made in the page's process, so it is there only after a wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.preview.page()->hasSelection(); }, 5000));
    EXPECT_FALSE(p.preview.page()->selectedText().contains("ここにログ"));
    EXPECT_TRUE(p.preview.page()->selectedText().contains("行399"));
    EXPECT_EQ(p.view.text(), text) << "the log is as it was";
}

TEST(PreviewPlace, ScrollingUpMovesTheWindowAndThePageStaysWithinItsBound) {
    // A table room at the real window's size, some six windows long.
    Preview p({400, 300});
    // Five-digit rows take 57 units, so the log has some 56,000 rows. Each move of the window
    // works on real amounts of text, not on a window made small for the test.
    QString log = "<h1>表のルーム</h1>\r\n<table border=1>\r\n";
    for (int i = 0; log.size() < 3'200'000; ++i)
        log +=
            QString("<tr><td>大翔</td><td>行%1 の発言です。今日もよろしくお願いします</td></tr>\r\n").arg(i);
    p.view.setText(log);
    ASSERT_TRUE(previewSettled(p.preview));
    const qsizetype first = pageLength(p.preview);
    EXPECT_GT(first, 512 * 1024);
    qsizetype longest = first;
    int steps = 0;
    for (; steps < 20 && p.preview.windowStart() > 0; ++steps) {
        const qsizetype before = p.preview.windowStart();
        p.preview.scrollToEdge(false);
        // The old start is kept so that the wait ends only when the window has moved. Settling
        // alone could pass before the scroll had been noticed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.preview.windowStart() < before; }, 20000)) << steps;
        ASSERT_TRUE(previewSettled(p.preview));
        longest = std::max(longest, pageLength(p.preview));
        EXPECT_TRUE(markDrawn(p.preview, "above") || p.preview.windowStart() == 0) << steps;
    }
    EXPECT_EQ(p.preview.windowStart(), 0) << "the top is reached";
    // Few steps would mean that the window jumped to the top or took in far more than its bound at
    // once.
    EXPECT_GE(steps, 4);
    EXPECT_GE(p.preview.windowEnd(), 0) << "the far end was let go";
    EXPECT_TRUE(markDrawn(p.preview, "below"));
    // The page's own measure of its length: two windows' worth (and the marks), not the log.
    EXPECT_LE(longest, 2 * 512 * 1024 + 20'000) << longest;
    EXPECT_EQ(pageValue(p.preview, "document.querySelectorAll('table').length").toInt(), 1);
    p.preview.scrollToEdge(true);
    ASSERT_TRUE(previewSettled(p.preview));
    EXPECT_EQ(p.preview.windowEnd(), -1);
    // Seven units from the last "行": that character, five digits and the space after them, which
    // together name the last row alone.
    const QString last = log.mid(log.lastIndexOf("行"), 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(p.preview, last); }, 5000)) << last.toStdString();
}

// Compares a line that fits into the window of 512 * 1024 units with one almost ten times as long.
// The post after it must be shown in both cases.
TEST(PreviewPlace, AnOverlongLineIsCutWithAMarkAndTheRestOfTheLogStaysWhole) {
    const struct {
        qsizetype line; // units of the one long line
        bool cut;
    } cases[] = {
        {400 * 1024, false},     // within the window: whole
        {5 * 1000 * 1000, true}, // a 5 MB line: its last window's worth
    };
    for (const auto& c : cases) {
        Preview p;
        // One piece is 14 units, so the line ends up at most 13 units over the wanted size. The
        // many tags in it make it likely that a careless cut would hit one.
        QString line;
        while (line.size() < c.line)
            line += "<b>長い</b>行の言葉 ";
        p.view.setText("<h1>ルーム</h1>\r\n" + line + "\r\n<b>大翔</b>: 最後の発言<br>\r\n");
        ASSERT_TRUE(previewSettled(p.preview, 120000));
        const qsizetype length = pageLength(p.preview);
        const QString words = markWords(p.preview, "above");
        if (c.cut) {
            // One window's worth, 524,288 units, plus 20,000 for the head, the mark and the page's
            // own markup.
            EXPECT_LE(length, 512 * 1024 + 20'000) << length;
            EXPECT_TRUE(words.startsWith("（ここに次の行の前半 ")) << words.toStdString();
            EXPECT_TRUE(markDrawn(p.preview, "above"));
            // A tag cut in two would leave its second half, "b>" or "/b>", on the page as text.
            EXPECT_FALSE(previewText(p.preview).contains("b>")) << "no tag cut in two";
        } else {
            // The page holds the whole line and its own markup besides, so it must be longer than
            // the line.
            EXPECT_GT(length, c.line);
            EXPECT_EQ(words, "");
        }
        EXPECT_TRUE(previewText(p.preview).endsWith("大翔: 最後の発言"));
    }
}

} // namespace
