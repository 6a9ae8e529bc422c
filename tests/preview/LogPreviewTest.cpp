#include "preview/LogPreview.h"
#include "log_view/LogView.h"
#include "preview/PreviewResources.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace parlevo;

namespace {

struct Preview {
    Preview() {
        preview.resize(400, 300);
        preview.show();
        preview.follow(&view);
    }
    QString shown() const { return preview.toPlainText(); }
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    LogPreview preview{dialogs, shell};
};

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
        {"+葵 > どうも<br>\r\n<hr>\r\n",
         "チャット\n大翔: こんにちは\n陽菜: やあ\n>>葵 > どうも\n\n"}, // the rule takes a block of its own
        {"-6", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>葵 > どうも"},
    };
    for (const auto& s : steps) {
        const QString a = QString::fromUtf8(s.action);
        if (a.startsWith('+'))
            p.view.append(a.mid(1));
        else
            p.view.truncate(p.view.length() - a.mid(1).toInt());
        EXPECT_EQ(p.shown(), QString::fromUtf8(s.shown)) << s.action << " shows " << p.shown().toStdString();
    }
    EXPECT_EQ(p.preview.document()->findBlockByNumber(0).blockFormat().headingLevel(), 1);
}

TEST(LogPreview, StaysAtTheEndUnlessTheUserScrolledAway) {
    Preview p;
    p.preview.resize(200, 120);
    QScrollBar* bar = p.preview.verticalScrollBar();
    const auto atEnd = [&] {
        QApplication::processEvents();
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    };
    p.view.setText("<h1>とても長い見出しのあるチャットのログ</h1>\r\n");
    for (int i = 0; i < 30; ++i)
        p.view.append(QString("<b>大翔</b>: 発言その%1、少し長めの言葉です<br>\r\n").arg(i));
    EXPECT_TRUE(atEnd()) << bar->value() << " of " << bar->maximum();
    p.view.truncate(p.view.length() - 10); // an undo that cuts a line in two
    p.view.append(QString("<br>\r\n<hr>\r\n"));
    EXPECT_TRUE(atEnd()) << bar->value() << " of " << bar->maximum();

    p.preview.setFocus();
    QTest::keyClick(&p.preview, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&p.preview, Qt::Key_PageDown);
    const int away = bar->value();
    ASSERT_LT(away, bar->maximum());
    p.view.append("<b>陽菜</b>: 読み返している間の発言<br>\r\n");
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), away) << "the user's place is kept";

    QTest::keyClick(&p.preview, Qt::Key_End, Qt::ControlModifier); // back at the end
    EXPECT_TRUE(atEnd()) << bar->value() << " of " << bar->maximum();
    p.view.append("<b>葵</b>: 最後まで戻った後の発言<br>\r\n");
    EXPECT_TRUE(atEnd()) << bar->value() << " of " << bar->maximum();
}

TEST(LogPreview, ShownAfterItsTextWasSetItStartsAtTheEnd) {
    // The chat window fills its log view before it shows (today's log, a restored run).
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    view.setText("<h1>とても長い見出しのあるチャットのログ</h1>\r\n");
    for (int i = 0; i < 30; ++i)
        view.append(QString("<b>大翔</b>: 発言その%1、少し長めの言葉です<br>\r\n").arg(i));
    LogPreview preview(dialogs, shell);
    preview.follow(&view);
    preview.resize(200, 120);
    preview.show();
    QApplication::processEvents();
    QScrollBar* bar = preview.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    view.append("<b>陽菜</b>: 次の発言<br>\r\n");
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LogPreview, AnEditByHandShowsAfterThePause) {
    Preview p;
    p.preview.setEditPause(50);
    p.view.setText("<b>A</b>: one<br>\r\n<b>B</b>: two<br>\r\n");
    QTextCursor c = p.view.textCursor();
    c.setPosition(11); // after "<b>A</b>: o"
    p.view.setTextCursor(c);
    p.view.setFocus();
    QTest::keyClicks(&p.view, "XY");
    EXPECT_EQ(p.shown(), "A: one\nB: two") << "not yet: the user is typing";
    QSignalSpy spy(&p.preview, &LogPreview::upToDate);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(p.shown(), "A: oXYne\nB: two");
}

TEST(LogPreview, ALargeLogRendersOffTheWindowThreadAndCatchesUp) {
    Preview p;
    p.preview.setSyncLimit(1000);
    QString log = "<h1>Big</h1>\r\n";
    for (int i = 0; i < 3000; ++i)
        log += QString("<b>n%1</b>: words<br>\r\n").arg(i);
    QSignalSpy spy(&p.preview, &LogPreview::upToDate);
    p.view.setText(log);
    EXPECT_TRUE(p.preview.isRendering());
    p.view.append("<b>late</b>: post<br>\r\n"); // arrives while the rendering runs
    while (p.preview.isRendering() || !p.shown().endsWith("late: post"))
        ASSERT_TRUE(spy.wait(20000));
    EXPECT_TRUE(p.shown().startsWith("Big\nn0: words\nn1: words\n"));
    EXPECT_EQ(p.preview.document()->blockCount(), 3002);
    p.view.truncate(p.view.length() - 23);
    EXPECT_TRUE(p.shown().endsWith("n2999: words")) << "the undo finds its block at once";
}

TEST(LogPreview, ALargeLogLaidOutAPieceAtATimeLooksAsOneLaidOutAtOnce) {
    Preview p; // built off the window's thread, then laid out by the preview a piece at a time
    p.preview.setSyncLimit(1000);
    QString log = "<h1>Big</h1>\r\n";
    for (int i = 0; i < 4000; ++i)
        log += QString("<b>n%1</b>: 少し長めの言葉で<i>折り返す</i>ための発言です<br>\r\n").arg(i);
    p.view.setText(log);
    QTextDocument* doc = nullptr;
    for (int i = 0; i < 2000; ++i) {
        doc = p.preview.document();
        const QTextLayout* last = doc->lastBlock().layout();
        if (!p.preview.isRendering() && last && last->lineCount() > 0)
            break;
        QTest::qWait(10);
    }
    ASSERT_FALSE(p.preview.isRendering());
    QApplication::processEvents();
    std::vector<QPointF> places;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        ASSERT_GT(b.layout()->lineCount(), 0) << "block " << b.blockNumber() << " left out";
        places.push_back(b.layout()->position());
    }
    const QSizeF size = doc->documentLayout()->documentSize();
    QScrollBar* bar = p.preview.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the end once laid out";

    // The engine's own layout of the whole document, at once, as the reference.
    doc->setPageSize(doc->pageSize());
    EXPECT_EQ(doc->documentLayout()->documentSize(), size);
    size_t k = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++k)
        ASSERT_EQ(b.layout()->position(), places[k]) << "block " << b.blockNumber();

    p.view.append("<b>next</b>: post<br>\r\n");
    EXPECT_TRUE(p.shown().endsWith("next: post")) << "a post shows at once again";
}

int tableDepth(const QTextFrame* frame) {
    int depth = 0;
    for (const QTextFrame* child : frame->childFrames())
        depth = std::max(depth, 1 + tableDepth(child));
    return depth;
}

TEST(LogPreview, TablesNestedTooDeepForTheEngineShowTheirWords) {
    // The engine takes twice as long per level of nested tables: at 40 levels it would never
    // finish, and the window with it. Some tags nest tables on their own (<caption> in a cell).
    const auto repeated = [](const char* s, int n) { return QString(s).repeated(n); };
    const QString deep = repeated("<table><tr><td>", 40) + "底の言葉" + repeated("</td></tr></table>", 40);
    const QString implied = "<table><tr><td>" + repeated("<td><caption>深", 40);
    const QString fine = "<table><tr><td>a</td><td>b</td></tr></table>";
    const QString eight = repeated("<table><tr><td>", 8) + "八段" + repeated("</td></tr></table>", 8);
    for (const bool offThread : {false, true}) {
        Preview p;
        if (offThread)
            p.preview.setSyncLimit(10);
        p.view.setText("<h1>表</h1>\r\n" + deep + "\r\n" + implied + "\r\n" + fine + "\r\n");
        p.view.append(eight + "\r\n" + deep + "<br>\r\n"); // a post of each kind
        for (int i = 0; i < 500 && p.preview.isRendering(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(p.preview.isRendering());
        const QString shown = p.shown();
        EXPECT_TRUE(shown.contains("底の言葉")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("深 深 深")) << shown.toStdString(); // one word a cell
        EXPECT_TRUE(shown.contains("八段")) << shown.toStdString();
        EXPECT_EQ(tableDepth(p.preview.document()->rootFrame()), 8) << "the 8 levels stay tables";
        int tables = 0;
        for (const QTextFrame* f : p.preview.document()->rootFrame()->childFrames())
            tables += qobject_cast<const QTextTable*>(f) ? 1 : 0;
        EXPECT_EQ(tables, 2) << "the small table and the 8 levels";
    }
}

TEST(LogPreview, MarkupNestedTooDeepForTheParserShowsItsWordsUnparsed) {
    // The parser takes longer for each level (43 s at 20,000): past 256 levels a line is not
    // parsed at all. Line breaks and images do not nest and do not count.
    const auto repeated = [](const char* s, int n) { return QString(s).repeated(n); };
    Preview p;
    p.view.setText("<h1>深い</h1>\r\n" + repeated("<b>", 300) + "太字の底" + "\r\n" +
                   repeated("<table><tr><td>", 20000) + "表の底" + "\r\n" + repeated("<br>", 400) +
                   "<b>改行の後</b>\r\n");
    for (int i = 0; i < 500 && p.preview.isRendering(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(p.preview.isRendering());
    const QString shown = p.shown();
    EXPECT_TRUE(shown.contains("太字の底")) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains("表の底"));
    QTextDocument* doc = p.preview.document();
    const auto boldAt = [doc](const QString& words) {
        QTextCursor c = doc->find(words);
        return !c.isNull() && c.charFormat().fontWeight() >= QFont::Bold;
    };
    EXPECT_FALSE(boldAt("太字の底")) << "shown unparsed";
    EXPECT_TRUE(boldAt("改行の後")) << "400 line breaks are no nesting";
    EXPECT_EQ(tableDepth(doc->rootFrame()), 0);
}

TEST(LogPreview, FetchesNothingRemoteRunsNoScriptAndServesOnlyFilesUnderTheLogFolder) {
    QTemporaryDir dir;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("pic.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("log"));
    ASSERT_TRUE(red.save(dir.filePath("outside.png")));
    ASSERT_EQ(mkfifo(dir.filePath("log/fifo.png").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(red.save(dir.filePath("log/pic.png")));
    Preview p;
    p.preview.setBaseDirectory(dir.filePath("log"));
    p.view.setText(
        "<h1>t</h1>\r\n"
        "<img src=\"http://example.com/a.png\" alt=\"remote\"><img src=\"https://example.com/b.png\">\r\n"
        "<script>document.write('ran')</script>\r\n"
        "<p style=\"background-image: url(http://example.com/bg.png)\">x</p>\r\n"
        "<img src=\"pic.png\"><img src=\"fifo.png\"><img src=\"../outside.png\"><img src=\"/dev/zero\">\r\n");
    p.preview.document()->documentLayout()->documentSize(); // lays out: the images are asked for
    QApplication::processEvents();
    auto image = [&](const char* url) {
        return p.preview.document()->resource(QTextDocument::ImageResource, QUrl(url)).value<QImage>();
    };
    const QImage served = image("pic.png");
    ASSERT_EQ(served.size(), QSize(4, 4));
    EXPECT_EQ(served.pixelColor(0, 0), QColor(Qt::red));
    for (const char* refused :
         {"http://example.com/a.png", "https://example.com/b.png", "fifo.png", "../outside.png", "/dev/zero"})
        EXPECT_EQ(image(refused), PreviewResources::placeholder()) << refused;
    EXPECT_FALSE(p.shown().contains("ran"));
}

/** Clicks the middle of the first character of `text` in the preview. */
void clickOn(LogPreview& preview, const QString& text) {
    QTextCursor c = preview.document()->find(text);
    ASSERT_FALSE(c.isNull());
    c.setPosition(c.selectionStart() + 1);
    const QPoint at = preview.cursorRect(c).center() - QPoint(3, 0);
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, at);
}

TEST(LogPreview, ALinkOpensOnlyAfterYes) {
    Preview p;
    p.view.setText("<a href=\"https://example.com/room\">ROOMLINK</a><br>\r\n"
                   "<a href=\"file:///etc/passwd\">FILELINK</a><br>\r\n");
    p.dialogs.answer(Answer::No);
    clickOn(p.preview, "ROOMLINK");
    ASSERT_EQ(p.dialogs.messages().size(), 1);
    EXPECT_EQ(p.dialogs.messages()[0], "次のリンクをブラウザで開きますか？\r\nhttps://example.com/room");
    EXPECT_EQ(p.dialogs.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(p.dialogs.shown[0].enterCaption(), "はい") << "the user clicked the link to open it";
    EXPECT_EQ(p.dialogs.shown[0].escapeCaption(), "いいえ");
    EXPECT_TRUE(p.shell.openedUrls.isEmpty());
    p.dialogs.answer(Answer::Yes);
    clickOn(p.preview, "ROOMLINK");
    EXPECT_EQ(p.shell.openedUrls, QList<QUrl>{QUrl("https://example.com/room")});
    clickOn(p.preview, "FILELINK");
    EXPECT_EQ(p.dialogs.messages().last(), "このリンクはプレビューからは開けません。\r\nfile:///etc/passwd");
    EXPECT_EQ(p.shell.openedUrls.size(), 1);
    EXPECT_TRUE(p.preview.toPlainText().startsWith("ROOMLINK")) << "the preview did not navigate";
}

TEST(LogPreview, MalformedMarkupStillRenders) {
    Preview p;
    p.view.setText("<b>open bold\r\n<i><table><tr><td>cell\r\n</div></span>tail &amp; &bogus;<\r\n");
    const QString shown = p.shown();
    for (const char* part : {"open bold", "cell", "tail & &bogus;"})
        EXPECT_TRUE(shown.contains(part)) << part << " in " << shown.toStdString();
}

} // namespace
