/*
 * Exports plain text as pictures and PDFs and checks that lines stay whole, in order and readable.
 * Pictures are read back as rows of ink and paper; PDFs go through the poppler tools, and the
 * tests that need these are skipped where pdftotext is missing. Further tests cover failure and
 * empty input, where the folder must hold no output, and the small helpers for paths, formats and
 * page sizes. Two tests change something beyond their own request, the application's palette and
 * the file operations, and do so before exportNow is called.
 */
#include "tests/export/ExportTestSupport.h"
#include "tests/support/TempAppDir.h"

#include "durability/FileErrors.h"

#include <QPalette>
#include <QRegularExpression>

using namespace parlevo;
using namespace parlevo::test;

namespace {

TEST(PlainTextExport, APictureIsTwiceItsCssWidthWithInkOnlyWhereTheLinesAre) {
    TempAppDir dir;
    // Takes both ends of the allowed range and the default. Each round writes to the same path, so
    // an export also has to replace the picture that is there already.
    for (const int width : {kMinPictureWidth, kDefaultPictureWidth, kMaxPictureWidth}) {
        ExportRequest r = textRequest(ExportFormat::Png, dir.file("scene.png"), numberedLines(3));
        r.pictureWidth = width;
        const ExportOutcome outcome = exportNow(r);
        ASSERT_EQ(outcome.error, 0);
        ASSERT_EQ(outcome.written, QStringList{r.path});
        const QImage image(r.path);
        EXPECT_EQ(image.width(), width * kPictureScale);
        const std::vector<bool> rows = inkRows(image);
        // The margin is paper; three lines give three bands of ink, one under the other.
        const int margin = 16 * kPictureScale;
        // Walks in from the top and the bottom at once: y = 0 tests the first and the last row, y
        // = 1 the rows next to them.
        for (int y = 0; y < margin; ++y) {
            EXPECT_FALSE(rows[size_t(y)]) << width << " row " << y;
            EXPECT_FALSE(rows[size_t(image.height() - 1 - y)]) << width;
        }
        int bands = 0;
        // Starts at row 1 to have a row above; no band is missed, as row 0 was just found to be
        // paper.
        for (size_t y = 1; y < rows.size(); ++y)
            bands += rows[y] && !rows[y - 1];
        EXPECT_EQ(bands, 3) << width;
    }
}

TEST(PlainTextExport, ComesOutLightInADarkTheme) {
    TempAppDir dir;
    // The palette belongs to the whole application. It is put back right after the export and
    // before the first ASSERT, which could leave the test early and hand the dark colours on to
    // later tests.
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    const ExportRequest r = textRequest(ExportFormat::Png, dir.file("dark.png"), numberedLines(2));
    const ExportOutcome outcome = exportNow(r);
    QApplication::setPalette(before);
    ASSERT_EQ(outcome.error, 0);
    const QImage image(r.path);
    // Pixels with a grey value from 128 to 240, such as the soft edges of letters, count as
    // neither. On a dark page the two numbers would change places, and the comparison below would
    // fail.
    qint64 light = 0, ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 240)
                ++light;
            else if (isInk(image.pixel(x, y)))
                ++ink;
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_GT(light, 10 * ink);
    EXPECT_GT(ink, 0);
}

TEST(PlainTextExport, ATallPictureIsSplitAtLineBoundariesIntoNumberedFiles) {
    TempAppDir dir;
    ExportRequest r = textRequest(ExportFormat::Png, dir.file("long.png"), numberedLines(40));
    // Counted in pixels of the image, as the comparison with part.height() shows, whereas
    // pictureWidth is in CSS pixels.
    r.maxPictureHeight = 600;
    const ExportOutcome outcome = exportNow(r);
    ASSERT_EQ(outcome.error, 0);
    ASSERT_GE(outcome.written.size(), 3);
    // Once the picture is split, the name asked for is not used; only the numbered files exist.
    EXPECT_FALSE(dir.exists("long.png"));
    int bands = 0;
    for (qsizetype i = 0; i < outcome.written.size(); ++i) {
        EXPECT_EQ(outcome.written[i], dir.file(QStringLiteral("long-%1.png").arg(i + 1)));
        const QImage part(outcome.written[i]);
        // An unreadable file has to stop the test here: its list of rows would be empty, and
        // front() and back() may not be called on an empty vector.
        ASSERT_FALSE(part.isNull());
        EXPECT_LE(part.height(), r.maxPictureHeight);
        // No line is cut: every part starts and ends with paper, and the bands add up to the lines.
        const std::vector<bool> rows = inkRows(part);
        EXPECT_FALSE(rows.front());
        EXPECT_FALSE(rows.back());
        for (size_t y = 1; y < rows.size(); ++y)
            bands += rows[y] && !rows[y - 1];
    }
    EXPECT_EQ(bands, 40);
}

TEST(PlainTextExport, APdfKeepsTheLinesAsTextInOrderWithTheJapaneseFontEmbedded) {
    TempAppDir dir;
    const int count = 150; // more than one page
    const ExportRequest r = textRequest(ExportFormat::Pdf, dir.file("scene.pdf"), numberedLines(count));
    ASSERT_EQ(exportNow(r).error, 0);
    // -layout keeps the text placed as on the page, and "-" sends it to standard output, where
    // poppler() reads it.
    const auto text = poppler("pdftotext", {"-layout", r.path, "-"});
    if (!text)
        GTEST_SKIP() << "poppler-utils is not installed";
    // pdftotext ends each page with a form feed; skipping empty parts drops the piece after the
    // last one.
    const QStringList pages = text->split('\f', Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 2);
    // Each line whole on one page, in order: a page break never goes through a line.
    int next = 1;
    // next is not reset for a new page, so the order is checked across page breaks too. After 150
    // lines it stands at 151; a line broken over two pages matches on neither and stops the count.
    for (const QString& page : pages)
        for (const QString& line : page.split('\n', Qt::SkipEmptyParts))
            if (line.trimmed() == QStringLiteral("行%1：こんにちは、今日は晴れです").arg(next))
                ++next;
    EXPECT_EQ(next, count + 1) << text->left(400).toStdString();
    const auto fonts = poppler("pdffonts", {r.path});
    const QStringList rows = fonts->split('\n', Qt::SkipEmptyParts).mid(2);
    // A single row means that kana, kanji and digits all come from one font, with no second one
    // brought in for some characters.
    ASSERT_EQ(rows.size(), 1) << fonts->toStdString();
    EXPECT_TRUE(rows[0].contains(QRegularExpression("CID TrueType +Identity-H +yes")))
        << rows[0].toStdString();
}

TEST(PlainTextExport, LineEndsBreakAsTheLogViewShowsThem) {
    TempAppDir dir;
    // CR LF, a lone CR, a lone LF, U+2028 and U+0085 each start a line; the empty lines at the end are left
    // out.
    const QString text = QStringLiteral("一\r\n二\r三\n四\u2028五\u0085六\r\n\r\n");
    const ExportRequest r = textRequest(ExportFormat::Pdf, dir.file("ends.pdf"), text);
    ASSERT_EQ(exportNow(r).error, 0);
    const auto out = poppler("pdftotext", {r.path, "-"});
    if (!out)
        GTEST_SKIP() << "poppler-utils is not installed";
    // Joining the pieces checks the breaks and their order in one comparison: a line end that did
    // not break would leave two characters without a bar between them. Form feeds mark pages and
    // are no part of the text.
    EXPECT_EQ(out->split('\n', Qt::SkipEmptyParts).mid(0, 6).join('|').remove('\f'),
              QStringLiteral("一|二|三|四|五|六"));
}

TEST(PlainTextExport, AFailedWriteSaysItsNumberAndLeavesNoPart) {
    TempAppDir dir;
    ExportRequest r = textRequest(ExportFormat::Png, dir.file("split.png"), numberedLines(30));
    r.maxPictureHeight = 600;
    // The second part cannot be written: the first, written already, is taken back.
    ScopedFileFault fault([&](FileOp op, const QString& path) {
        // Zero lets the operation go ahead, so the first part is finished as usual. Failing the
        // second at its rename means that its content has already been written under another name,
        // which must be cleared away as well.
        return op == FileOp::Rename && path.endsWith("-2.png") ? FileError::DiskFull : 0;
    });
    const ExportOutcome outcome = exportNow(r);
    // The outcome names the part that failed, not the path asked for, and written is empty
    // although one part had been finished.
    EXPECT_EQ(outcome.error, FileError::DiskFull);
    EXPECT_EQ(outcome.failedPath, dir.file("split-2.png"));
    EXPECT_TRUE(outcome.written.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PlainTextExport, NothingToExportWritesNothing) {
    TempAppDir dir;
    // Text made only of line ends has no lines left once the empty ones at the end are dropped.
    // This is reported by a flag of its own and not as an error.
    const ExportOutcome outcome =
        exportNow(textRequest(ExportFormat::Pdf, dir.file("empty.pdf"), "\r\n\r\n"));
    EXPECT_TRUE(outcome.nothingToExport);
    EXPECT_FALSE(dir.exists("empty.pdf"));
}

TEST(ExportNames, PathsFormatsAndPageSizes) {
    // The number goes before the extension, which is looked for in the file name alone: the dot in
    // "/a.b/x" belongs to the folder. A name that only starts with a dot has no extension, so
    // ".png" becomes ".png-3".
    EXPECT_EQ(partPath("/a/b/x.png", 2), "/a/b/x-2.png");
    EXPECT_EQ(partPath("/a.b/x", 1), "/a.b/x-1");
    EXPECT_EQ(partPath("/a/.png", 3), "/a/.png-3");
    ExportFormat f;
    // Upper and lower case are alike, but the dot is needed: "pdf" alone is a name without an
    // extension.
    EXPECT_TRUE(formatOfPath("x.PNG", &f) && f == ExportFormat::Png);
    EXPECT_TRUE(formatOfPath("x.pdf", &f) && f == ExportFormat::Pdf);
    EXPECT_FALSE(formatOfPath("x.jpg", &f));
    EXPECT_FALSE(formatOfPath("pdf", &f));
    EXPECT_TRUE(isHtmlLogPath("20250103.HTM"));
    EXPECT_TRUE(isHtmlLogPath("a.html"));
    EXPECT_FALSE(isHtmlLogPath("a.txt"));
    // The territory decides, not the language: English gives Letter for the United States and A4
    // for the United Kingdom.
    EXPECT_EQ(pageSizeForLocale(QLocale(QLocale::English, QLocale::UnitedStates)).id(), QPageSize::Letter);
    EXPECT_EQ(pageSizeForLocale(QLocale(QLocale::Japanese, QLocale::Japan)).id(), QPageSize::A4);
    EXPECT_EQ(pageSizeForLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(), QPageSize::A4);
}

} // namespace
