// What the preview's page may reach: nothing on the network, and of the disk only regular
// files under the log folder, whatever the log's markup asks for.
#include "engine/LockedProfile.h"
#include "engine/LogScheme.h"
#include "log_view/LogView.h"
#include "preview/LinkAddress.h"
#include "preview/LogPreview.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/PreviewText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

/** A local HTTP server that only counts who connects to it (and answers nothing). */
struct CountingServer {
    // Listens on a port the system picks. Each pending connection is taken off the queue, counted
    // and closed without a byte sent back. The loop runs until the queue is empty, so connections
    // that arrive together are all counted.
    CountingServer() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                s->deleteLater();
            }
        });
    }
    // Valid only after the constructor's listen succeeded: before that serverPort() is 0.
    QString address() const { return QString("http://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    int connections = 0;
};

// A temporary folder with one picture beside the log folder and, inside it, everything a picture's
// name may stand for: a regular file, a link that leads out, a pipe and a directory.
struct Folder {
    Folder() {
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        EXPECT_TRUE(QDir(dir.path()).mkdir("log"));
        EXPECT_TRUE(red.save(dir.filePath("outside.png")));
        EXPECT_TRUE(red.save(dir.filePath("log/pic.png")));
        EXPECT_TRUE(red.save(dir.filePath("log/last.png")));
        // On Unix this is a symbolic link. Its name lies under the log folder and its target is a
        // readable picture outside, so a check of the name alone would let it through.
        EXPECT_TRUE(QFile::link(dir.filePath("outside.png"), dir.filePath("log/link.png")));
        // Opening a pipe for reading blocks until something opens it for writing, so code that
        // opened it before checking its kind would hang here rather than fail.
        EXPECT_EQ(mkfifo(dir.filePath("log/fifo.png").toLocal8Bit().constData(), 0600), 0);
        EXPECT_TRUE(QDir(dir.path()).mkdir("log/page.png")); // a directory with an image's name
    }
    QString log() const { return dir.filePath("log"); }
    // Removes the whole tree when the Folder goes, so the Folder must outlive the preview that
    // reads from it.
    QTemporaryDir dir;
};

// Builds one log out of many ways to ask for a resource, renders it, then compares three things:
// the connections the server counted, the handler's record of served and denied paths, and the
// gate's count of refusals.
TEST(Lockdown, NoRequestLeavesAndOnlyRegularFilesUnderTheLogFolderAreServed) {
    CountingServer server;
    {
        QTcpSocket probe; // the server does count a connection
        probe.connectToHost(QHostAddress::LocalHost, server.server.serverPort());
        ASSERT_TRUE(probe.waitForConnected(5000));
        // Connecting succeeds in the system before the server object hears of it. Its
        // newConnection signal needs the event loop, hence the wait on the counter.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections == 1; }, 5000));
        // Forgets the probe's own connection, so that any count above 0 later comes from the page.
        server.connections = 0;
    }
    Folder folder;
    const QString s = server.address();
    QFile css(folder.dir.filePath("log/local.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    // The sheet itself is a regular file under the log folder and is served, yet it asks for two
    // addresses on the server. This covers requests that start in a served file rather than in the
    // log's markup.
    css.write(
        QString("@import url(\"%1/fromcss.css\");\nbody{background:url(%1/cssbg.png)}\n").arg(s).toUtf8());
    css.close();
    // Each vector on a line of its own; the served picture at the end tells the page got there.
    const QStringList vectors = {
        "<img src=\"%1/img.png\">",
        "<img src=\"https://127.0.0.1:%2/tls.png\">",
        "<link rel=\"stylesheet\" href=\"%1/link.css\">",
        "<style>@import url(\"%1/import.css\");</style>",
        "<p style=\"background:url(%1/bg.png)\">背景</p>",
        "<iframe src=\"%1/frame.html\"></iframe>",
        "<object data=\"%1/object.swf\"></object><embed src=\"%1/embed.swf\">",
        "<script src=\"%1/script.js\"></script><noscript>スクリプトなし</noscript>",
        "<meta http-equiv=\"refresh\" content=\"0;url=%1/refresh\">",
        "<img srcset=\"%1/srcset.png 2x\" src=\"nothing.png\">",
        "<video src=\"%1/video.mp4\" autoplay></video><audio src=\"%1/audio.mp3\" autoplay></audio>",
        "<link rel=\"prefetch\" href=\"%1/prefetch\"><link rel=\"preload\" as=\"image\" "
        "href=\"%1/preload.png\">",
        "<link rel=\"icon\" href=\"%1/favicon.ico\"><svg><image href=\"%1/svg.png\"/></svg>",
        "<form action=\"%1/form\"><input type=\"image\" src=\"%1/input.png\"></form>",
        "<link rel=\"stylesheet\" href=\"local.css\">",
        "<img src=\"file://%3/log/pic.png\"><img src=\"file:///etc/hostname\"><img src=\"file:///dev/zero\">",
        "<img src=\"../outside.png\"><img src=\"link.png\"><img src=\"/dev/zero\"><img src=\"fifo.png\">",
        "<img src=\"page.png\"><img src=\"pic.png\">",
        "<img src=\"data:image/png;base64,iVBORw0KGgo=\"><iframe src=\"data:text/html,<img "
        "src=%1/data.png>\"></iframe>",
        "<img src=\"parlevo-log://log/last.png\">",
        "<base href=\"%1/base/\"><img src=\"based.png\">",
    };
    QString log = "<h1>網</h1>\r\n";
    for (const QString& v : vectors)
        log += v.arg(s).arg(server.server.serverPort()).arg(folder.dir.path()) + "\r\n";

    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    LogPreview preview(dialogs, shell);
    // Given before the log's text, so that names such as pic.png are looked up under this folder
    // from the first rendering on.
    preview.setBaseDirectory(folder.log());
    preview.resize(400, 300);
    preview.show();
    preview.follow(&view);
    view.setText(log);
    ASSERT_TRUE(previewSettled(preview));
    // Keyed by path alone: repeated requests for a path fold into one entry, and the last answer
    // stands.
    const auto record = [&] {
        QMap<QString, QString> r; // path: served or denied
        for (const auto& q : preview.profile()->handler().record())
            r[q.url.path()] = q.served ? "served" : "denied";
        return r;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return record().contains("/last.png"); }, 30000))
        << "the page got to its end";
    QTest::qWait(500); // for anything the page would still send
    EXPECT_EQ(server.connections, 0) << "no request reached the network";
    // The whole map is compared, so a path that is not listed here fails the test too. "/" is the
    // page itself. "../outside.png" shows up as "/outside.png" because a URL's path cannot climb
    // above its root, and "/dev/zero" is likewise a path on the page's own scheme, not the device.
    const QMap<QString, QString> expected = {
        {"/", "served"},
        {"/local.css", "served"},
        {"/pic.png", "served"},
        {"/last.png", "served"},
        {"/outside.png", "denied"},
        {"/link.png", "denied"},
        {"/dev/zero", "denied"},
        {"/fifo.png", "denied"},
        {"/page.png", "denied"},
        {"/nothing.png", "denied"},
    };
    QMap<QString, QString> got = record();
    EXPECT_EQ(got, expected);
    // Only a lower bound, since how many requests the engine tries is its own affair; the map
    // above holds just those that reached the handler.
    EXPECT_GT(preview.profile()->gate().refused(), 15) << "the rest was refused before it started";
    // The log asks for a refresh after 0 seconds. Had it been followed, the page's address would
    // now end in /refresh.
    EXPECT_EQ(preview.page()->url(), logPageUrl()) << "the refresh did not navigate";
    const QString text = previewText(preview);
    EXPECT_TRUE(text.contains("背景")) << text.toStdString();
    // The content of noscript is laid out only while the page's scripting is off, so finding these
    // words in the text proves the setting.
    EXPECT_TRUE(text.contains("スクリプトなし")) << "scripts are off";
}

/** Clicks the middle of the page's first link whose text is words. */
void clickLink(LogPreview& preview, const QString& words) {
    // The page is asked where the link is, then a real mouse click is sent there, so the click
    // takes the way a user's click takes. The words go into the script between single quotes and
    // must hold none themselves. A failed ASSERT leaves only this helper; the caller's wait for a
    // dialog then runs out.
    QVariant rect;
    bool answered = false;
    // The application world still runs scripts while the page's own are off. The answer comes
    // through a callback, so the event loop has to run until it arrives. The script gives the
    // centre of the link's box within the visible page, or null when no link has these words.
    preview.page()->runJavaScript(
        QString("(function(){for(const a of document.links)if(a.textContent=='%1'){const "
                "r=a.getBoundingClientRect();"
                "return [r.left+r.width/2,r.top+r.height/2];}return null;})()")
            .arg(words),
        QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
            rect = v;
            answered = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    // A null answer becomes an empty list, so an unknown link stops here with its words in the
    // message.
    const QVariantList at = rect.toList();
    ASSERT_EQ(at.size(), 2) << words.toStdString();
    // The web view hands its input to a child widget, its focus proxy; events sent to the view
    // itself would not reach the page.
    QWidget* target = preview.webView()->focusProxy();
    // Page coordinates are used as widget coordinates, which holds only at a zoom of 1 and for a
    // link that is on screen.
    const QPoint point(int(at[0].toDouble()), int(at[1].toDouble()));
    QTest::mouseMove(target, point);
    QTest::mouseClick(target, Qt::LeftButton, {}, point);
}

// Goes through four links in order: one answered No, one answered Yes, one the engine drops and
// one the preview turns down. The message count and the opened addresses are compared after each
// stage, so the order of the clicks matters.
TEST(Lockdown, ALinkAsksFirstWithAnAddressThatCannotPassForAnother) {
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogPreview preview(dialogs, shell);
    preview.resize(400, 300);
    preview.show();
    // The second address hides its host in three ways: user info that looks like a host, a
    // Cyrillic letter that looks Latin, and a right-to-left override that would turn the file
    // name's ending around. Its target also asks for a new window.
    preview.setLogText(
        "<a href=\"https://example.com/room\">ROOMLINK</a><br>\r\n"
        "<a href=\"https://trusted.example@аpple.com/\u202Egnp.exe\" target=\"_blank\">SPOOF</a><br>\r\n"
        "<a href=\"file:///etc/passwd\">FILELINK</a><br>\r\n"
        "<a href=\"ftp://example.com/file\">FTPLINK</a><br>\r\n");
    ASSERT_TRUE(previewSettled(preview));
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    dialogs.answer(Answer::No);
    clickLink(preview, "ROOMLINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages().size() == 1; }, 20000));
    EXPECT_EQ(dialogs.messages()[0], "次のリンクをブラウザで開きますか？\r\nhttps://example.com/room");
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    dialogs.answer(Answer::Yes);
    clickLink(preview, "SPOOF"); // in a new window: asked the same way, no window made
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages().size() == 2; }, 20000));
    EXPECT_EQ(dialogs.messages()[1],
              "次のリンクをブラウザで開きますか？\r\nhttps://xn--pple-43d.com/%E2%80%AEgnp.exe");
    // Two questions were asked and one address was opened: the No opened nothing, the Yes opened
    // its own link.
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shownAddress(shell.openedUrls[0]), "https://xn--pple-43d.com/%E2%80%AEgnp.exe")
        << "the one shown";
    clickLink(preview, "FILELINK"); // the engine itself refuses it: nothing happens
    clickLink(preview, "FTPLINK");
    // Waits for at least three messages, then checks for exactly three. Since the file link was
    // clicked first, a message of its own would stand at index 2 and push the ftp one to index 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages().size() >= 3; }, 20000));
    EXPECT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages()[2], "このリンクはプレビューからは開けません。\r\nftp://example.com/file");
    EXPECT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(preview.page()->url(), logPageUrl()) << "the page did not navigate";
    EXPECT_TRUE(previewText(preview).startsWith("ROOMLINK"));
}

// The first link would replace the whole body with RAN if its script ran, which makes the body's
// text the proof that it did not.
TEST(Lockdown, AScriptLinkIsRefusedWithTheMessageAndRunsNothing) {
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogPreview preview(dialogs, shell);
    preview.resize(400, 300);
    preview.show();
    // The second link has a leading space and mixed case, both of which URL parsing evens out, so
    // the refusal must not hang on the literal text of the attribute.
    preview.setLogText("<a href=\"javascript:document.body.textContent='RAN'\">JSLINK</a><br>\r\n"
                       "<a href=\" JavaScript:void(0)\">JSCASE</a><br>\r\n<p>本文</p>\r\n");
    ASSERT_TRUE(previewSettled(preview));
    clickLink(preview, "JSLINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages().size() == 1; }, 20000));
    EXPECT_EQ(dialogs.messages()[0],
              "このリンクはプレビューからは開けません。\r\njavascript:document.body.textContent='RAN'");
    // Only an Ok button: the reader is told, not asked, and has no way to open the link from here.
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::Ok);
    clickLink(preview, "JSCASE"); // another spelling of the same scheme
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages().size() == 2; }, 20000));
    // Only the fixed first line is compared; how the evened-out address is spelled after it is
    // left open.
    EXPECT_TRUE(dialogs.messages()[1].startsWith("このリンクはプレビューからは開けません。\r\n"))
        << dialogs.messages()[1].toStdString();
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    EXPECT_EQ(preview.page()->url(), logPageUrl()) << "the page did not navigate";
    const QString text = previewText(preview);
    EXPECT_TRUE(text.contains("本文")) << "the script did not run: " << text.toStdString();
    EXPECT_FALSE(text.contains("RAN"));
}

TEST(Lockdown, TheAddressShownIsTheOneOpenedInPlainAscii) {
    const struct {
        const char* clicked;
        const char* shown;
    } cases[] = {
        {"https://example.com/room?q=1#top", "https://example.com/room?q=1#top"},
        {"https://аpple.com/", "https://xn--pple-43d.com/"},                   // Cyrillic а
        {"https://例え.jp/日本", "https://xn--r8jz45g.jp/%E6%97%A5%E6%9C%AC"}, // IDN and a path
        {"https://example.com/\u202Egnp.exe",
         "https://example.com/%E2%80%AEgnp.exe"},                            // right-to-left override
        {"https://example.com/a\u200Bb", "https://example.com/a%E2%80%8Bb"}, // zero width space
        {"https://good.example:pw@evil.test/", "https://evil.test/"},        // user info dropped
        {"https://ｅｘａｍｐｌｅ.com/", "https://example.com/"},             // full-width host
    };
    for (const auto& c : cases) {
        const QUrl url = linkTarget(QUrl(QString::fromUtf8(c.clicked)));
        EXPECT_EQ(shownAddress(url), QString::fromUtf8(c.shown)) << c.clicked;
        // Parsing the shown text must give back the very URL that is opened. If the two could
        // differ, the reader would agree to one address and the browser would get another.
        EXPECT_EQ(QUrl(shownAddress(url)), url) << "shown is opened: " << c.clicked;
    }
}

} // namespace
