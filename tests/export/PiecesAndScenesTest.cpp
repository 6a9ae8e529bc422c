// Size and scenes: an HTML log rendered in pieces of bounded size, each inside what the day's
// head opens; a scene likewise; a picture of too many files stopped before it is made; the
// characters of a CP932 log given back by a plain-text PDF.
#include "export/ExportCommand.h"
#include "export/PdfPieces.h"
#include "export/RichCopy.h"
#include "log_view/LogView.h"
#include "platform/qt/UiFont.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace parlevo;
using namespace parlevo::test;

namespace {

const QString kTableHead =
    QStringLiteral("<h1>テーブルの部屋</h1>\r\n<table border=\"1\" cellpadding=\"4\">\r\n");

/** Rows of a table room: each post a row, its number in its cell. */
QString tableRows(int from, int count) {
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("<tr><td>花子</td><td>行%1：こんにちは</td></tr>\r\n").arg(i);
    return text;
}

ExportRequest htmlPdf(const TempAppDir& dir, const QString& name, const QString& text) {
    ExportRequest r = textRequest(ExportFormat::Pdf, dir.file(name), text);
    r.html = true;
    r.baseDirectory = dir.appDir();
    return r;
}

/** The PDF's text lines that hold a post, as pdftotext lays them out. */
QStringList postLines(const QString& pdf) {
    const auto text = poppler("pdftotext", {"-layout", pdf, "-"});
    QStringList posts;
    for (const QString& line : text.value_or(QString()).split('\n'))
        if (line.contains(QStringLiteral("行")))
            posts << line.simplified().remove('\f');
    return posts;
}

int embeddedFonts(const QString& pdf) {
    return int(poppler("pdffonts", {pdf}).value_or(QString()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

/** The numbers of the posts, as the text gives them back, one row (line) each: a row run into the next fails.
 */
std::vector<int> rowNumbers(const QStringList& posts) {
    static const QRegularExpression row(QStringLiteral("^花子 行(\\d+)：こんにちは$"));
    std::vector<int> numbers;
    for (const QString& line : posts) {
        const QRegularExpressionMatch m = row.match(line);
        numbers.push_back(m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return numbers;
}

std::vector<int> range(int from, int count) {
    std::vector<int> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = from + i;
    return v;
}

TEST(Pieces, ALogOnEitherSideOfThePieceBoundGivesItsRowsBackInOrderInsideTheTable) {
    if (!poppler("pdftotext", {"-v"}))
        GTEST_SKIP() << "poppler-utils is not installed";
    TempAppDir dir;
    // The most rows that stay within the real bound of a piece, and some more.
    const QString end = QStringLiteral("</table>\r\n");
    int under = 0;
    while ((kTableHead + tableRows(0, under + 1) + end).size() <= kPieceUnits)
        ++under;
    ASSERT_GT((kTableHead + tableRows(0, under + 1) + end).size(), kPieceUnits);
    int fontsUnder = 0;
    for (const int rows : {under, under + 1}) {
        const QString text = kTableHead + tableRows(0, rows) + end;
        const ExportRequest r = htmlPdf(dir, QStringLiteral("rows%1.pdf").arg(rows), text);
        const ExportOutcome outcome = exportNow(r);
        ASSERT_EQ(outcome.error, 0) << outcome.unavailable.toStdString();
        ASSERT_EQ(outcome.written, QStringList{r.path});
        // Every row once, in order, each its own row of the table (not run into one paragraph).
        EXPECT_EQ(rowNumbers(postLines(r.path)), range(0, rows)) << rows;
        // The header shows once, in the first piece only.
        EXPECT_EQ(poppler("pdftotext", {r.path, "-"})->count(QStringLiteral("テーブルの部屋")), 1);
        // Each piece embeds its own subset of the face: the second piece adds one.
        if (rows == under)
            fontsUnder = embeddedFonts(r.path);
        else
            EXPECT_EQ(embeddedFonts(r.path), fontsUnder + 1);
        EXPECT_EQ(QDir(dir.file("")).entryList({".parlevo-*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST(Pieces, EveryPieceOfALongPageIsInsideTheStructureTheHeadOpens) {
    if (!poppler("pdftotext", {"-v"}))
        GTEST_SKIP() << "poppler-utils is not installed";
    TempAppDir dir;
    // Small pieces, several of them, going through the lanes at once: the order stays.
    ExportRequest r = htmlPdf(dir, "small.pdf", kTableHead + tableRows(0, 700));
    r.pieceUnits = 4096;
    const ExportOutcome outcome = exportNow(r);
    ASSERT_EQ(outcome.error, 0) << outcome.unavailable.toStdString();
    EXPECT_EQ(rowNumbers(postLines(r.path)), range(0, 700));
    EXPECT_GE(embeddedFonts(r.path), 700 * tableRows(0, 1).size() / 4096);
}

TEST(Scenes, ASceneOfATableRoomKeepsItsTableAndShowsNoHeader) {
    if (!poppler("pdftotext", {"-v"}))
        GTEST_SKIP() << "poppler-utils is not installed";
    TempAppDir dir;
    const QString day = kTableHead + tableRows(0, 200);
    const qsizetype begin = day.indexOf(QStringLiteral("<tr><td>花子</td><td>行50："));
    const qsizetype end = day.indexOf(QStringLiteral("<tr><td>花子</td><td>行100："));
    ExportRequest r = htmlPdf(dir, "scene.pdf", day.mid(begin, end - begin));
    r.head = sceneHead(day, begin);
    EXPECT_EQ(r.head, kTableHead + tableRows(0, 50));
    ASSERT_EQ(exportNow(r).error, 0);
    EXPECT_EQ(rowNumbers(postLines(r.path)), range(50, 50));
    EXPECT_FALSE(poppler("pdftotext", {r.path, "-"})->contains(QStringLiteral("テーブルの部屋")));
}

TEST(Scenes, TheHeadIsTheWholeLinesBeforeTheSceneWithinItsBound) {
    const QString day = QStringLiteral("一\r\n二\r\n三\r\n");
    const struct {
        qsizetype begin;
        const char* head;
    } cases[] = {{0, ""}, {3, "一\r\n"}, {6, "一\r\n二\r\n"}, {4, "一\r\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(sceneHead(day, c.begin), QString::fromUtf8(c.head)) << c.begin;
    // A day whose first line is longer than the bound has no head; lines past the bound are none of it.
    EXPECT_EQ(sceneHead(QString(kHeadUnits + 10, u'x') + "\r\n次", kHeadUnits + 12), QString());
    const QString lines = QString(kHeadUnits - 10, u'x') + "\r\n" + QString(100, u'y') + "\r\n";
    EXPECT_EQ(sceneHead(lines, lines.size()), QString(kHeadUnits - 10, u'x') + "\r\n");
}

TEST(Scenes, RichCopyPutsTheRowsInsideTheTableTheHeadOpens) {
    const QString head = kTableHead + tableRows(0, 3);
    const OpenStructure s = openStructure(head);
    EXPECT_EQ(s.open, "<table border=\"1\" cellpadding=\"4\">");
    EXPECT_EQ(s.close, "</table>");
    // What is closed, void or implied stays out; a style sheet comes along.
    const struct {
        const char* head;
        const char* open;
        const char* close;
    } cases[] = {
        {"<b>見出し</b><br>\r\n", "", ""},
        {"<style>td{color:red}</style><div class=x><table><tr><td>見出し\r\n",
         "<style>td{color:red}</style><div "
         "class=x><table><tr><td>",
         "</td></tr></table></div>"},
        {"<ul><li>一<li>二\r\n", "<ul><li>", "</li></ul>"},
        {"<!-- <table> --><p>一<img src=a.png>\r\n", "<p>", "</p>"},
    };
    for (const auto& c : cases) {
        const OpenStructure o = openStructure(QString::fromUtf8(c.head));
        EXPECT_EQ(o.open, QString::fromUtf8(c.open)) << c.head;
        EXPECT_EQ(o.close, QString::fromUtf8(c.close)) << c.head;
    }
}

TEST(ManyParts, APictureOfMoreThanTwentyFilesStopsBeforeAnyIsWrittenUnlessAllowed) {
    TempAppDir dir;
    QDir folder(dir.file(""));
    const auto clear = [&] {
        for (const QString& f : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(f);
    };
    // Parts of at most 600 pixels, a dozen lines each: unasked, a count of lines makes its parts
    // or is stopped before any file is written.
    const auto exportLines = [&](int lines, bool allowed) {
        ExportRequest r = textRequest(ExportFormat::Png, dir.file("many.png"), numberedLines(lines));
        r.maxPictureHeight = 600;
        r.manyPartsAllowed = allowed;
        const ExportOutcome outcome = exportNow(r);
        EXPECT_EQ(outcome.written.size(), folder.entryList(QDir::Files | QDir::Hidden).size());
        clear();
        return outcome;
    };
    // The most lines that still make 20 parts.
    int low = 1;
    int high = 2000;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (exportLines(mid, false).tooManyParts)
            high = mid - 1;
        else
            low = mid;
    }
    const ExportOutcome at = exportLines(low, false);
    EXPECT_EQ(at.written.size(), kMaxPartsUnasked);
    EXPECT_EQ(at.tooManyParts, 0);
    const ExportOutcome over = exportLines(low + 1, false);
    EXPECT_EQ(over.tooManyParts, kMaxPartsUnasked + 1);
    EXPECT_TRUE(over.written.isEmpty());
    EXPECT_EQ(exportLines(low + 1, true).written.size(), kMaxPartsUnasked + 1);
}

TEST(ManyParts, AnHtmlPictureOfManyPiecesIsStoppedByItsFirstPiece) {
    TempAppDir dir;
    ExportRequest r = textRequest(ExportFormat::Png, dir.file("html.png"), kTableHead + tableRows(0, 1000));
    r.html = true;
    r.baseDirectory = dir.appDir();
    r.pieceUnits = 2048;
    r.maxPictureHeight = 2000;
    const ExportOutcome outcome = exportNow(r);
    ASSERT_TRUE(outcome.unavailable.isEmpty()) << outcome.unavailable.toStdString();
    EXPECT_GT(outcome.tooManyParts, 20);
    EXPECT_EQ(QDir(dir.file("")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(BlankLogs, OnlyWhiteSpaceIsNothingToExportAsAnEmptyLogIs) {
    TempAppDir dir;
    for (const bool html : {false, true})
        for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Pdf})
            for (const char* text : {"", " \r\n\t\r\n　\r\n"}) {
                ExportRequest r = textRequest(format, dir.file("blank.x"), QString::fromUtf8(text));
                r.html = html;
                r.baseDirectory = dir.appDir();
                const ExportOutcome outcome = exportNow(r);
                EXPECT_TRUE(outcome.nothingToExport) << html << int(format) << text;
                EXPECT_TRUE(outcome.written.isEmpty());
            }
}

TEST(Cp932Text, APlainTextPdfGivesBackTheCharactersTheLogHolds) {
    TempAppDir dir;
    // The characters of CP932 that faces draw with the glyph of another (and name by it).
    const struct {
        const char* held;
        const char* not_;
    } pairs[] = {{"～", "〜"}, {"￢", "¬"}, {"￠", "¢"}, {"￡", "£"}, {"―", "—"}};
    QString text;
    for (const auto& p : pairs)
        text += QStringLiteral("行：前%1後\r\n").arg(QString::fromUtf8(p.held));
    const ExportRequest r = textRequest(ExportFormat::Pdf, dir.file("cp932.pdf"), text);
    ASSERT_EQ(exportNow(r).error, 0);
    const auto back = poppler("pdftotext", {r.path, "-"});
    if (!back)
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const auto& p : pairs) {
        EXPECT_TRUE(back->contains(QStringLiteral("前%1後").arg(QString::fromUtf8(p.held)))) << p.held;
        EXPECT_FALSE(back->contains(QString::fromUtf8(p.not_))) << p.held;
    }
}

TEST(Cp932Text, TheTextMapNamesTheSharedGlyphsByTheCp932Characters) {
    // Both forms of a map: single characters, and ranges (counted up and listed).
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\n2 beginbfchar\n<0003> <301C>\n<0004> <0041>\nendbfchar\n"
        "2 beginbfrange\n<0010> <0012> <00A2>\n<0020> <0021> [<2014> <0042>]\nendbfrange\nend\n";
    ASSERT_TRUE(keepCp932InTextMap(map));
    for (const char* pair : {"<0003> <FF5E>", "<0004> <0041>", "<0010> <FFE0>", "<0011> <FFE1>",
                             "<0012> <00A4>", "<0020> <2015>", "<0021> <0042>"})
        EXPECT_TRUE(map.contains(pair)) << pair << "\n" << map.toStdString();
    EXPECT_TRUE(map.startsWith("/CIDInit"));
    EXPECT_TRUE(map.endsWith("end\n"));
    QByteArray plain = "1 beginbfchar\n<0003> <0041>\nendbfchar\n";
    EXPECT_FALSE(keepCp932InTextMap(plain));
}

} // namespace

namespace {

struct MenuExport : ::testing::Test {
    ScriptedDialogs dialogs;
    FixedClock clock;
    TempAppDir dir;
    LogView view;
    QStringList offered;
    void SetUp() override {
        dialogs.saveAs = [this](const QString& proposed) {
            offered << proposed;
            return proposed;
        };
    }
    void TearDown() override {}
    ExportContext context() {
        return ExportContext{nullptr,      view,       dialogs, clock, dir.path(),
                             dir.appDir(), "20250103", false,   "\r\n"};
    }
    QStringList pictures() const {
        return QDir(dir.appDir()).entryList({"20250103*"}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(MenuExport, APictureOfManyFilesIsAskedFirstAndEnterWritesThemAll) {
    view.setText(numberedLines(12000));
    dialogs.type("600");
    dialogs.pressEscape();
    exportFromWindow(ExportFormat::Png, context());
    ASSERT_EQ(dialogs.shown.size(), 2);
    const auto& question = dialogs.shown[1];
    EXPECT_TRUE(question.prompt.startsWith("画像が約")) << question.prompt.toStdString();
    EXPECT_EQ(question.captions, QStringList({"すべて書き出す", "キャンセル"}));
    EXPECT_EQ(question.enterIndex, 0); // making every part loses nothing of what was asked
    EXPECT_EQ(pictures(), QStringList());

    dialogs.clear();
    dialogs.type("600");
    dialogs.pressEnter();
    exportFromWindow(ExportFormat::Png, context());
    EXPECT_GT(pictures().size(), kMaxPartsUnasked);
    ASSERT_EQ(dialogs.messages().size(), 2); // the question, then where the parts went
    EXPECT_TRUE(dialogs.messages()[0].startsWith("画像が約"));
    EXPECT_TRUE(dialogs.messages()[1].startsWith("画像が長すぎるため、"));
}

} // namespace

namespace {

TEST(PostBoxes, APostsTableStaysOnOnePageOfThePdf) {
    if (!poppler("pdftotext", {"-v"}))
        GTEST_SKIP() << "poppler-utils is not installed";
    TempAppDir dir;
    QString text = QStringLiteral("<h1>投稿ごとの表</h1>\r\n");
    for (int i = 0; i < 60; ++i)
        text +=
            QStringLiteral(
                "<table border=\"2\" cellpadding=\"6\" width=\"100%\"><tr><td><b>花子</b><br>行%1：こんにちは"
                "<br>続きの文</td></tr></table>\r\n")
                .arg(i);
    const ExportRequest r = htmlPdf(dir, "posts.pdf", text);
    ASSERT_EQ(exportNow(r).error, 0);
    const int pages = poppler("pdfinfo", {r.path})
                          ->section(QStringLiteral("Pages:"), 1)
                          .trimmed()
                          .section('\n', 0, 0)
                          .toInt();
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        const QString on =
            *poppler("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), r.path, "-"});
        // A post's first and last lines on the same page: its box was not cut.
        EXPECT_EQ(on.count(QStringLiteral("花子")), on.count(QStringLiteral("続きの文"))) << page;
    }
}

TEST(Faces, TheExportDrawsUnstyledTextInThePreviewsFaceAndSize) {
    TempAppDir dir;
    // The same words with the preview's face and size spelled out, and with none: equal ink.
    ExportRequest r =
        textRequest(ExportFormat::Png, dir.file("faces.png"),
                    QStringLiteral("<span style=\"font-family: '%1'; font-size: 16px\">漢字ABC</span><br>\r\n"
                                   "<br>\r\n漢字ABC<br>\r\n")
                        .arg(japaneseUiFont(QApplication::font()).family()));
    r.html = true;
    r.baseDirectory = dir.appDir();
    const ExportOutcome outcome = exportNow(r);
    ASSERT_EQ(outcome.error, 0) << outcome.unavailable.toStdString();
    const QImage image(r.path);
    const std::vector<bool> rows = inkRows(image);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < int(rows.size()); ++y)
        if (rows[size_t(y)] && (y == 0 || !rows[size_t(y) - 1]))
            bands.push_back({y, y});
        else if (rows[size_t(y)])
            bands.back().second = y;
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].second - bands[0].first, bands[1].second - bands[1].first);
    const auto inkIn = [&](std::pair<int, int> band) {
        qint64 n = 0;
        for (int y = band.first; y <= band.second; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += isInk(image.pixel(x, y));
        return n;
    };
    EXPECT_NEAR(double(inkIn(bands[0])), double(inkIn(bands[1])), double(inkIn(bands[0])) * 0.02);
}

} // namespace

namespace {

TEST(Pieces, ACancelHalfWayTakesBackThePiecesAndPartsMadeSoFar) {
    for (const ExportFormat format : {ExportFormat::Pdf, ExportFormat::Png}) {
        TempAppDir dir;
        ExportRequest r = textRequest(format, dir.file(format == ExportFormat::Pdf ? "x.pdf" : "x.png"),
                                      kTableHead + tableRows(0, 3000));
        r.html = true;
        r.baseDirectory = dir.appDir();
        r.pieceUnits = 8192;
        r.maxPictureHeight = 3000;
        r.manyPartsAllowed = true;
        ExportJob job(r);
        // Cancelled once something is made: hidden pieces or parts are in the folder by then.
        bool sawHidden = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!QDir(dir.file("")).entryList({".parlevo-*"}, QDir::Files | QDir::Hidden).isEmpty()) {
                sawHidden = true;
                job.control().cancel();
            }
        });
        poll.start(5);
        const ExportOutcome outcome = runQuietly(job);
        poll.stop();
        EXPECT_TRUE(sawHidden) << int(format);
        EXPECT_TRUE(outcome.cancelled) << int(format);
        EXPECT_TRUE(outcome.written.isEmpty());
        // A part that was being written as the cancel came goes with its render, a moment later.
        const auto left = [&] { return QDir(dir.file("")).entryList(QDir::Files | QDir::Hidden); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 3000))
            << int(format) << left().join(' ').toStdString();
    }
}

} // namespace
