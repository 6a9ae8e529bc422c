/*
 * Checks what a selection in the log view becomes: the whole lines it stands for, the HTML and
 * plain text put on the clipboard, and the name proposed for an exported file. It also checks how
 * a picture width is read and remembered. Selections are made through the view's text cursor in
 * displayed positions, while the lines come back as the log stores them, so line ends of one and
 * two characters both matter. The clipboard is shared by the whole process, so the tests that use
 * it set its content first.
 */
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/support/TempAppDir.h"

#include "export/ExportCommand.h"
#include "export/LogSelection.h"
#include "export/PictureWidth.h"
#include "log_view/LogView.h"
#include "platform/qt/WindowGeometry.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// The first setPosition places both ends of the selection and the second moves only the cursor, so
// from may be greater than to, as in an upward drag. textCursor() gives a copy, which is why it
// has to be set back.
void selectDisplay(LogView& view, int from, int to) {
    QTextCursor c = view.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
}

// The span is half open and counts in the stored text, where CR LF is two characters though the
// view shows one break. For the selection 1 to 5 of the log below it is 0 to 8: three characters,
// CR LF, three characters. "(none)" sets no selection apart from an empty line.
QString selectedText(const LogView& view) {
    const auto span = selectedLines(view);
    return span ? view.mid(span->begin, span->end - span->begin) : QStringLiteral("(none)");
}

TEST(LogSelection, ASelectionTakesTheWholeLinesItTouches) {
    LogView view;
    // Shown as 一行目|二行目|三行目|(empty): positions 0-3, 4-7, 8-11, 12.
    view.setText(QStringLiteral("一行目\r\n二行目\r三行目\n"));
    const struct {
        int from, to;
        const char* lines;
    } cases[] = {
        {1, 5, "一行目\r\n二行目"},          // starts and ends inside lines
        {5, 1, "一行目\r\n二行目"},          // dragged upwards
        {4, 8, "二行目"},                    // ends at the start of a line: that line is not taken
        {0, 12, "一行目\r\n二行目\r三行目"}, // the line ends stay as the log keeps them
        {9, 10, "三行目"},
        {6, 6, "(none)"},
    };
    for (const auto& c : cases) {
        selectDisplay(view, c.from, c.to);
        EXPECT_EQ(selectedText(view), QString::fromUtf8(c.lines)) << c.from << "-" << c.to;
    }
}

struct RichCopy : ::testing::Test {
    ScriptedDialogs dialogs;
    FixedClock clock;
    TempAppDir dir;
    LogView view;
    // The values go in by position, so their order has to follow ExportContext. Only html differs
    // between calls; it tells whether the log is markup or plain text.
    ExportContext context(bool html) {
        return ExportContext{nullptr,      view,       dialogs, clock, dir.path(),
                             dir.appDir(), "20250103", html,    "\r\n"};
    }
};

TEST_F(RichCopy, TheClipboardHoldsTheSelectedLinesAsHtmlAndAsPlainText) {
    view.setText(QStringLiteral("<b>見出し</b>\r\n大翔＞a < b & c<br>\r\n陽菜＞はい<br>\r\n"));
    // The first line has 10 characters and its break one, so the second starts at 11; that has 16,
    // so the third starts at 28. Both ends therefore fall inside a line and must be widened to
    // whole lines.
    selectDisplay(view, 12, 30); // inside the second line and the third
    for (const bool html : {false, true}) {
        // Empties the clipboard so that the result of the first round cannot pass for that of the
        // second.
        QGuiApplication::clipboard()->clear();
        copySelectionRich(context(html));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasHtml());
        EXPECT_TRUE(data->hasText());
        // The same in both rounds: tags stay as typed, the CR LF between the lines becomes a
        // single LF, and no line end follows the last line.
        EXPECT_EQ(data->text(), "大翔＞a < b & c<br>\n陽菜＞はい<br>");
        if (html) {
            // The room's own markup, which renders as in the preview.
            EXPECT_TRUE(data->html().contains("大翔＞a < b & c<br>\n陽菜＞はい<br>"))
                << data->html().toStdString();
        } else {
            // Plain text shows as it stands, in the log view's face, one line a line.
            EXPECT_TRUE(data->html().contains("大翔＞a &lt; b &amp; c&lt;br&gt;<br>\n陽菜＞はい&lt;br&gt;"))
                << data->html().toStdString();
            EXPECT_TRUE(data->html().contains(view.font().family()));
        }
        EXPECT_FALSE(data->html().contains("見出し"));
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(RichCopy, NothingSelectedSaysSoAndLeavesTheClipboard) {
    view.setText(QStringLiteral("一\r\n二\r\n"));
    // A known text to find again: a copy with nothing selected must not even clear the clipboard.
    QGuiApplication::clipboard()->setText("kept");
    copySelectionRich(context(false));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(dialogs.messages(), QStringList{"コピーする行が選択されていません。"});
}

TEST(PictureWidth, TypedWidthsAndTheRememberedOne) {
    // Both limits, 360 and 1600, are accepted and their neighbours refused, not moved to the
    // limit. Spaces around the number and full-width digits are allowed; "6OO" is refused because
    // it has two letters O.
    const struct {
        const char* typed;
        int width; // 0: refused
    } cases[] = {{"600", 600}, {"360", 360}, {"1600", 1600}, {" 800 ", 800}, {"１２００", 1200},
                 {"359", 0},   {"1601", 0},  {"6OO", 0},     {"", 0},        {"-600", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pictureWidthFrom(QString::fromUtf8(c.typed)), c.width) << c.typed;

    TempAppDir dir;
    // Nothing is stored yet, so the default comes back.
    EXPECT_EQ(rememberedPictureWidth(dir.path()), 600);
    // Kept in window.ini beside the window's place, which stays.
    ASSERT_TRUE(
        writeWindowGeometry(windowGeometryFile(dir.path()), SavedGeometry{QRect(10, 20, 300, 200), false}));
    ASSERT_TRUE(rememberPictureWidth(dir.path(), 900));
    EXPECT_EQ(rememberedPictureWidth(dir.path()), 900);
    SavedGeometry g;
    ASSERT_TRUE(readWindowGeometry(windowGeometryFile(dir.path()), &g));
    EXPECT_EQ(g.frame, QRect(10, 20, 300, 200));
    // A stored width is checked on reading too: 5000 is above the maximum and gives the default
    // 600, not 1600.
    dir.write("window.ini", "[Export]\npictureWidth=5000\n");
    EXPECT_EQ(rememberedPictureWidth(dir.path()), 600);
}

// The time is added only for a selection, as four digits without a separator: 9:31 gives 0931 and
// 23:05 gives 2305.
TEST(ExportNames, TodaysLogsNameWithTheTimeForASelection) {
    EXPECT_EQ(proposedExportName("20261222", false, QTime(9, 31), ExportFormat::Png), "20261222.png");
    EXPECT_EQ(proposedExportName("20261222", true, QTime(9, 31), ExportFormat::Png), "20261222-0931.png");
    EXPECT_EQ(proposedExportName("20261222", true, QTime(23, 5), ExportFormat::Pdf), "20261222-2305.pdf");
}

} // namespace
