/*
 * Exports small HTML logs to PNG and PDF and checks the files that come out, by counting bands of
 * ink and pixels of a colour or by reading text and fonts back with poppler's tools. Lines from
 * htmlLines become a request in htmlRequest and go through exportNow, or through an ExportJob
 * driven by hand where a test must act while the export runs. Later tests refuse a navigation,
 * kill render processes and put a broken file in place of the engine's module. The choice of
 * module outlasts the call that sets it, so the test that changes it sets it back.
 */
#include "engine/EngineModuleTable.h"
#include "preview/EngineModule.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/support/TempAppDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// The font colour that htmlLines writes; the two must change together, or pixelsNear finds nothing
// of the tag.
const QRgb kTagColour = qRgb(0xC0, 0x00, 0x00);

/** An HTML room's lines: a red tag, the words, a <br>. */
QString htmlLines(int count) {
    // Numbered from 1, as the PDF test counts them.
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("<font color=\"#c00000\"><b>花子</b></font>＞行%1：こんにちは<br>\r\n").arg(i);
    return text;
}

ExportRequest htmlRequest(ExportFormat format, const TempAppDir& dir, const QString& name,
                          const QString& text) {
    // Starts as a plain-text request and becomes an HTML one. Relative picture addresses are
    // resolved from the base directory, which is how green.png is found by its bare name further
    // down.
    ExportRequest r = textRequest(format, dir.file(name), text);
    r.html = true;
    r.baseDirectory = dir.appDir();
    return r;
}

// Counts the steps from a blank row to an inked one: blank, ink, ink, blank, ink gives 2. Ink that
// already starts in row 0 is not counted, and lines whose ink touches count as one.
int bandsOfInk(const QImage& image) {
    const std::vector<bool> rows = inkRows(image);
    int bands = 0;
    for (size_t y = 1; y < rows.size(); ++y)
        bands += rows[y] && !rows[y - 1];
    return bands;
}

qint64 pixelsNear(const QImage& image, QRgb colour) {
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The sum of the three channel differences is compared with 40 first, and the
            // resulting 0 or 1 is added. Against the tag's red (192, 0, 0), a pixel of (200, 10,
            // 10) differs by 28 and counts; (220, 10, 10) differs by 48 and does not.
            n += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                     std::abs(qBlue(p) - qBlue(colour)) <
                 40;
        }
    return n;
}

TEST(HtmlExport, APictureShowsWhatThePreviewShowsAtTwiceTheCssPixel) {
    TempAppDir dir;
    ExportRequest r = htmlRequest(ExportFormat::Png, dir, "room.png", htmlLines(4));
    r.pictureWidth = 400;
    const ExportOutcome outcome = exportNow(r);
    ASSERT_EQ(outcome.error, 0) << outcome.unavailable.toStdString();
    ASSERT_EQ(outcome.written, QStringList{r.path});
    const QImage image(r.path);
    EXPECT_EQ(image.width(), 400 * kPictureScale);
    EXPECT_EQ(bandsOfInk(image), 4);
    EXPECT_LT(image.height(), 4 * 40 * kPictureScale); // as tall as the lines, not as the engine's view
    EXPECT_GT(pixelsNear(image, kTagColour), 100);
    // qRgb sets full alpha, so a transparent corner fails here as a dark one does.
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
}

TEST(HtmlExport, ATallPageIsSplitBetweenLinesIntoNumberedFiles) {
    TempAppDir dir;
    ExportRequest r = htmlRequest(ExportFormat::Png, dir, "tall.png", htmlLines(120));
    r.maxPictureHeight = 1500; // a few screenfuls each, so parts are stitched from several captures
    const ExportOutcome outcome = exportNow(r);
    ASSERT_EQ(outcome.error, 0) << outcome.unavailable.toStdString();
    // With three parts or more, at least one has a cut at both its top and its bottom.
    ASSERT_GE(outcome.written.size(), 3);
    int bands = 0;
    for (qsizetype i = 0; i < outcome.written.size(); ++i) {
        EXPECT_EQ(outcome.written[i], dir.file(QStringLiteral("tall-%1.png").arg(i + 1)));
        const QImage part(outcome.written[i]);
        EXPECT_LE(part.height(), r.maxPictureHeight);
        const std::vector<bool> rows = inkRows(part);
        // A blank first and last row show that no line was cut through. The count below needs this
        // too, as bandsOfInk misses a band that starts in row 0.
        EXPECT_FALSE(rows.front()) << i;
        EXPECT_FALSE(rows.back()) << i;
        bands += bandsOfInk(part);
    }
    // A line lost where captures meet leaves the sum short; one repeated in two parts pushes it
    // over.
    EXPECT_EQ(bands, 120);
}

TEST(HtmlExport, APdfGivesTheLinesBackInOrderWithTheJapaneseFontEmbedded) {
    TempAppDir dir;
    const ExportRequest r = htmlRequest(ExportFormat::Pdf, dir, "room.pdf", htmlLines(90));
    const ExportOutcome outcome = exportNow(r);
    ASSERT_EQ(outcome.error, 0) << outcome.unavailable.toStdString();
    const auto text = poppler("pdftotext", {r.path, "-"});
    if (!text)
        GTEST_SKIP() << "poppler-utils is not installed";
    // Goes up only when the line with the expected number turns up, so a missing or misplaced line
    // stops the count there; 90 lines in order end at 91.
    int next = 1;
    // Other lines are passed over. pdftotext puts a form feed between pages, which would otherwise
    // stick to the first line of the next page.
    for (const QString& line : text->split('\n', Qt::SkipEmptyParts))
        if (QString(line).remove(QChar(u'\f')).trimmed() ==
            QStringLiteral("花子＞行%1：こんにちは").arg(next))
            ++next;
    EXPECT_EQ(next, 91) << text->left(300).toStdString();
    // The first two lines are the column names and the dashes under them. The three "yes" columns
    // matched below say that the font is embedded, is a subset and has a map to Unicode.
    const QStringList fonts = poppler("pdffonts", {r.path})->split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QRegularExpression("(Gothic|CJK).*(TrueType|CID).* yes +yes +yes")))
            << font.toStdString();
}

TEST(HtmlExport, NothingFromTheNetworkAndOnlyPicturesFromUnderTheLogFolder) {
    TempAppDir dir;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Each connection is counted and dropped at once, so a page that did ask would get no answer.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++connections;
        delete server.nextPendingConnection();
    });
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(green.save(dir.file("green.png")));
    // The blue picture lies in a folder of its own; the log asks for it both by a file URL and by
    // a path that climbs out with "../".
    QTemporaryDir outside;
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 220));
    ASSERT_TRUE(blue.save(outside.path() + "/blue.png"));
    const QString log =
        QStringLiteral("<img src=\"%1a.png\"><link rel=\"stylesheet\" href=\"%1s.css\">"
                       "<iframe src=\"%1f\"></iframe><script src=\"%1j.js\"></script>"
                       "<img src=\"green.png\" width=\"40\"><img src=\"file://%2/blue.png\" width=\"40\">"
                       "<img src=\"../%3/blue.png\" width=\"40\"><br>\r\n")
            .arg(remote, outside.path(), QDir(dir.path()).relativeFilePath(outside.path()));
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Pdf}) {
        const ExportRequest r =
            htmlRequest(format, dir, format == ExportFormat::Png ? "s.png" : "s.pdf", log);
        const ExportOutcome outcome = exportNow(r);
        ASSERT_EQ(outcome.error, 0);
        if (format == ExportFormat::Png) {
            const QImage image(r.path);
            // At a width of 40 the square picture covers 40 × 40 = 1600 CSS pixels, well over the
            // bound even before scaling.
            EXPECT_GT(pixelsNear(image, qRgb(0, 200, 0)), 1000);
            EXPECT_EQ(pixelsNear(image, qRgb(0, 0, 220)), 0);
        }
    }
    QCoreApplication::processEvents();
    // Gives a request that was sent late another 200 ms to arrive before the count is read.
    EXPECT_FALSE(server.waitForNewConnection(200));
    EXPECT_EQ(connections, 0);
}

} // namespace

namespace {

/** The parent of a process, or 0. */
qint64 parentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that ended since it was listed has no file any more; the 0 then matches no real
    // parent.
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The program's name stands in brackets and may hold spaces or brackets itself, so the fields
    // are split only after the last ")". From "42 (a b) S 7 1" this leaves "S", "7", "1", and the
    // parent is 7.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

/** The engine's render processes of this program: forked by its zygote, a child of the program. */
QList<qint64> renderProcesses() {
    QList<qint64> found;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("QtWebEngineProcess"))
            continue;
        const qint64 parent = parentOf(pid);
        // Keeps grandchildren only. With the program as 100, its child 110 and that one's child
        // 120, 110 is left out because its parent is the program, and 120 is found.
        if (parent != self && parentOf(parent) == self)
            found << pid;
    }
    return found;
}

/** Lets the window's thread run for ms, as the program does after an export. */
void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop processEvents leaves objects given to deleteLater alive, so
        // their deletion is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(HtmlExport, ARefusedRefreshInThePostsIsNoFailureOfThePage) {
    TempAppDir dir;
    // The locked page refuses the refresh; the engine reports that navigation as a failed load.
    const QString log = htmlLines(3) +
                        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=http://93.184.216.34/\">"
                                       "行4<br>\r\n") +
                        htmlLines(2);
    // The second picture comes after a PDF in the same program and is written to the path the
    // first one already took.
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Pdf, ExportFormat::Png}) {
        const ExportRequest r =
            htmlRequest(format, dir, format == ExportFormat::Png ? "refresh.png" : "refresh.pdf", log);
        const ExportOutcome outcome = exportNow(r);
        EXPECT_EQ(outcome.error, 0) << outcome.failedPath.toStdString();
        EXPECT_EQ(outcome.written, QStringList{r.path});
        if (format == ExportFormat::Png) {
            // Three lines, the one behind the refresh, and two more.
            EXPECT_EQ(bandsOfInk(QImage(r.path)), 6);
        }
        runFor(300); // the render's teardown runs after the export, as it does in the window
    }
}

TEST(HtmlExport, APageWhoseRendererDiesFailsAloneAndTheNextExportWorks) {
    TempAppDir dir;
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Pdf}) {
        const ExportRequest r =
            htmlRequest(format, dir, format == ExportFormat::Png ? "a.png" : "a.pdf", htmlLines(3000));
        // Run by hand, not through exportNow, because the render process must be killed while the
        // job is under way.
        ExportJob job(r);
        QEventLoop loop;
        QObject::connect(&job, &ExportJob::done, &loop, &QEventLoop::quit);
        job.start();
        // Once the page is being written, its render process ends (killed, as by the system).
        QTimer killer;
        int killed = 0;
        QObject::connect(&killer, &QTimer::timeout, [&] {
            if (job.control().progress() <= 0)
                return;
            // kill returns 0 on success, so only processes really signalled are counted. When none
            // is found, the timer tries again 5 ms later.
            for (const qint64 pid : renderProcesses())
                killed += ::kill(pid_t(pid), SIGKILL) == 0;
            if (killed)
                killer.stop();
        });
        killer.start(5);
        // If the job ended inside start, done has already been emitted and the loop would wait for
        // it forever.
        if (!job.isDone())
            loop.exec();
        // Without a kill the failure below would prove nothing. A count above 0 also means that
        // the timer has stopped, so it cannot hit the next export's process.
        ASSERT_GT(killed, 0);
        EXPECT_NE(job.outcome().error, 0);
        EXPECT_FALSE(job.outcome().cancelled);
        EXPECT_FALSE(QFile::exists(r.path));
        runFor(500);
        // The engine goes on: the next export of the same kind is whole.
        const ExportRequest again =
            htmlRequest(format, dir, format == ExportFormat::Png ? "b.png" : "b.pdf", htmlLines(3));
        const ExportOutcome outcome = exportNow(again);
        ASSERT_EQ(outcome.error, 0);
        EXPECT_EQ(outcome.written, QStringList{again.path});
        runFor(300);
    }
}

} // namespace

namespace {

TEST(HtmlExport, WhereTheEnginesModuleCannotBeLoadedTheExportSaysWhyAndWritesNothing) {
    TempAppDir dir;
    QTemporaryDir folder;
    const QString broken = folder.filePath("libparlevo-engine.so");
    QFile file(broken);
    // The file exists and can be read, but is no shared library, so it is the loading that fails.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    useEngineModuleFile(broken);
    const ExportRequest r = htmlRequest(ExportFormat::Png, dir, "none.png", htmlLines(3));
    const ExportOutcome outcome = exportNow(r);
    useLinkedEngineModule(); // the other checks have the engine again
    EXPECT_TRUE(outcome.unavailable.contains("libparlevo-engine.so")) << outcome.unavailable.toStdString();
    EXPECT_TRUE(outcome.written.isEmpty());
    EXPECT_FALSE(QFile::exists(r.path));
    // A plain log needs no engine.
    const ExportRequest plain = textRequest(ExportFormat::Png, dir.file("plain.png"), numberedLines(3));
    useEngineModuleFile(broken);
    const ExportOutcome drawn = exportNow(plain);
    useLinkedEngineModule();
    EXPECT_EQ(drawn.written, QStringList{plain.path});
}

} // namespace
