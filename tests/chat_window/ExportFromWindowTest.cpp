// The export commands in the chat window: the keys, the name offered, the width asked, the
// question before replacing a file, the selection's whole lines, the clipboard.
#include "durability/FileErrors.h"
#include "export/ExportCommand.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Runs the chat window on a four-line log of the day, with the save dialog replaced by a function
// that records each offered path and answers from chosen and cancelFrom. Tests steer the answers
// through these fields and read proposed to see how often, and with what name, the chooser came
// up.
struct ExportWindow : ChatTest {
    QStringList proposed; // what the save dialog offered, in order
    QString chosen;       // what it answers; empty: the offered path
    // With 1, the first call passes (size 1 is not above 1) and the second is cancelled (2 is
    // above 1). A negative value switches cancelling off.
    int cancelFrom = -1;  // from this call on (counted in proposed) it is cancelled
    void SetUp() override {
        dialogs.saveAs = [this](const QString& offered) {
            // Recorded before the cancel check, so a cancelled offer counts too.
            proposed << offered;
            if (cancelFrom >= 0 && proposed.size() > cancelFrom)
                return QString();
            return chosen.isEmpty() ? offered : chosen;
        };
        // Written before open(), because the window reads the day's log when it starts.
        dir.write(todayLogPath(), toCp932("一行目の発言" + NL + "二行目の発言" + NL + "三行目の発言" + NL +
                                          "四行目の発言" + NL));
        open();
        form->activateWindow();
        // Shortcuts and focus work only in an active window, so the tests wait for it here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { ChatTest::TearDown(); }
    /** With the keyboard: the caret inside line `first` (from 0), Shift+Down to the one below. */
    void selectTwoLinesFrom(int first) {
        text1()->setFocus();
        QTest::keyClick(text1(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < first; ++i)
            QTest::keyClick(text1(), Qt::Key_Down);
        // Two steps to the right put the caret inside the line, so both the first and the last
        // line are only partly selected. An export that took the bare selection would lose
        // characters at both ends.
        QTest::keyClick(text1(), Qt::Key_Right);
        QTest::keyClick(text1(), Qt::Key_Right);
        QTest::keyClick(text1(), Qt::Key_Down, Qt::ShiftModifier);
    }
    // Gives the text of a PDF through the external pdftotext, where "-" sends the result to
    // standard output. The form feed after each page is removed, and a marker text comes back when
    // the tool is not installed, so that the caller can skip.
    QString pdfText(const QString& path) {
        const QString tool = QStandardPaths::findExecutable("pdftotext");
        if (tool.isEmpty())
            return QStringLiteral("(no pdftotext)");
        QProcess p;
        p.start(tool, {path, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).remove('\f').trimmed();
    }
};

TEST_F(ExportWindow, ASelectionGoesToAPdfOfItsWholeLinesNamedWithTheTime) {
    selectTwoLinesFrom(1);
    QTest::keyClick(text1(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // A selection's name carries the time as well, 0905 here; the whole log is offered under the
    // date alone, as the next tests show.
    ASSERT_EQ(proposed, QStringList{dir.file("log/20250103-0905.pdf")});
    const QString text = pdfText(proposed[0]);
    // Skipped only after the offered name has been checked, so that part counts without the tool
    // too.
    if (text == "(no pdftotext)")
        GTEST_SKIP() << "poppler-utils is not installed";
    EXPECT_EQ(text, "二行目の発言\n三行目の発言");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ExportWindow, ReplacingAFileIsAskedAndEnterKeepsIt) {
    dir.write("log/20250103.pdf", "old");
    dialogs.pressEnter();
    cancelFrom = 1; // No brings the chooser back, with the name given: cancelled there
    QTest::keyClick(text1(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(proposed, QStringList({dir.file("log/20250103.pdf"), dir.file("log/20250103.pdf")}));
    // Switched off again: proposed already holds two paths, so each later offer would be cancelled
    // as well.
    cancelFrom = -1;
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].prompt, "同名ファイルがすでにあります。上書きしますか？");
    EXPECT_EQ(dialogs.shown[0].enterCaption(), "いいえ");
    EXPECT_EQ(dir.read("log/20250103.pdf"), "old");

    // The same question is now answered with Yes, and the PDF header shows that the old content
    // was replaced.
    dialogs.answer(Answer::Yes);
    action("menu_exportpdf")->trigger();
    EXPECT_TRUE(dir.read("log/20250103.pdf").startsWith("%PDF-"));
    // A name typed without the extension gets it.
    chosen = dir.file("log/scene");
    action("menu_exportpdf")->trigger();
    EXPECT_TRUE(dir.read("log/scene.pdf").startsWith("%PDF-"));
}

TEST_F(ExportWindow, APictureAsksItsWidthAndRemembersIt) {
    // 2000 lies outside 360 to 1600, so it brings the message and a second prompt, which takes
    // 450.
    dialogs.type("2000");
    dialogs.type("450");
    QTest::keyClick(text1(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs.inputPrompts(), QStringList({"画像の幅（360～1600）:", "画像の幅（360～1600）:"}));
    EXPECT_EQ(dialogs.shown[0].defaultText, "600");
    EXPECT_EQ(dialogs.messages(), QStringList{"画像の幅は360から1600までの数で指定してください。"});
    ASSERT_EQ(proposed, QStringList{dir.file("log/20250103.png")});
    // The picture has two pixels for each unit of the width asked: 450 gives 900.
    EXPECT_EQ(QImage(proposed[0]).width(), 900);

    dialogs.clear();
    dialogs.pressEscape(); // the width box cancelled: nothing is asked or written after it
    action("menu_exportpng")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The accepted width is the new default, not the refused 2000.
    EXPECT_EQ(dialogs.shown[0].defaultText, "450");
    // Still the one path from the first export, so the chooser did not come up again.
    EXPECT_EQ(proposed.size(), 1);
}

TEST_F(ExportWindow, ATallPictureIsSplitAndTheUserIsTold) {
    QString log;
    // Enough lines to pass the height that one picture may have.
    for (int i = 1; i <= 1200; ++i)
        log += QStringLiteral("発言%1").arg(i) + NL;
    text1()->setText(log);
    dialogs.type("600");
    action("menu_exportpng")->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString told = dialogs.messages()[0];
    EXPECT_TRUE(told.startsWith("画像が長すぎるため、")) << told.toStdString();
    EXPECT_TRUE(told.contains(dir.file("log/20250103-1.png"))) << told.toStdString();
    EXPECT_FALSE(dir.exists("log/20250103.png"));
    int parts = 0;
    // Parts are numbered from 1 without gaps, so counting stops at the first missing number. The
    // total is then compared with the one in the message.
    while (dir.exists(QStringLiteral("log/20250103-%1.png").arg(parts + 1)))
        ++parts;
    EXPECT_GE(parts, 2);
    EXPECT_TRUE(told.contains(QStringLiteral("%1つのファイル").arg(parts))) << told.toStdString();
}

TEST_F(ExportWindow, TheNumberedPartsOfAnEarlierPictureAreAskedAboutToo) {
    // A tall picture would be written over them: the question covers them, and Enter keeps them.
    dir.write("log/20250103-2.png", "old part");
    dialogs.type("600");
    dialogs.pressEnter();
    // Enter answers No, which brings the chooser back; this second offer is cancelled to end the
    // command.
    cancelFrom = 1;
    action("menu_exportpng")->trigger();
    cancelFrom = -1;
    ASSERT_EQ(dialogs.messages(), QStringList{"同名ファイルがすでにあります。上書きしますか？"});
    EXPECT_EQ(dir.read("log/20250103-2.png"), "old part");
    EXPECT_FALSE(dir.exists("log/20250103.png"));
    // Names that only look alike are no parts of it.
    QFile::remove(dir.file("log/20250103-2.png"));
    // Neither name matches: "2a" is not a plain number, and the other file has a different
    // extension.
    dir.write("log/20250103-2a.png", "x");
    dir.write("log/20250103-3.pdf", "x");
    dialogs.clear();
    dialogs.type("600");
    action("menu_exportpng")->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dir.exists("log/20250103.png"));
}

TEST_F(ExportWindow, AFailedWriteSaysTheNumberAndLeavesNothing) {
    // Only the rename fails, with error 70; the operations before it succeed, so there is written
    // data to clean up.
    ScopedFileFault fault([](FileOp op, const QString&) { return op == FileOp::Rename ? 70 : 0; });
    action("menu_exportpdf")->trigger();
    EXPECT_EQ(dialogs.messages(),
              QStringList{"書き出しの時に、エラー70が発生しました。\r\n" + dir.file("log/20250103.pdf")});
    // Hidden files are listed too, so a temporary file left under a dotted name would show up.
    // Only the day's log may remain.
    EXPECT_EQ(QDir(dir.file("log")).entryList(QDir::Files | QDir::Hidden), QStringList{"20250103.txt"});
}

TEST_F(ExportWindow, AnHtmlRoomsPictureIsWhatThePreviewShows) {
    dir.write("data/room.dat", roomFile({"ロビー", "htm", "", "", "<b>%C</b>: %Q<br>", ""}, {{"大翔", ""}}));
    writeSettings(QStringLiteral("\"2.0\",\"room.dat\",0,9,\"%1\",\"%Y%M%D.TXT\"").arg(dir.appDir()));
    dir.write("log/20250103.htm", toCp932("<font color=\"#00a000\"><b>大翔</b></font>: おはよう<br>" + NL));
    // SetUp has already opened a window with the sample room; opening again makes the new
    // settings, room and log count.
    open();
    dialogs.type("400");
    action("menu_exportpng")->trigger();
    ASSERT_EQ(proposed.back(), dir.file("log/20250103.png"));
    const QImage image(proposed.back());
    ASSERT_EQ(image.width(), 800);
    // The tag's colour #00a000 has a green value of 160 and no red or blue. The limits of 120 and
    // 60 leave room for the softened edges of the letters, while black text and a white background
    // do not count.
    qint64 green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green += qGreen(image.pixel(x, y)) > 120 && qRed(image.pixel(x, y)) < 60 &&
                     qBlue(image.pixel(x, y)) < 60;
    EXPECT_GT(green, 100); // the tag in its colour, not the markup as text
    // One short post needs little height, so a picture padded to a full page would fail here.
    EXPECT_LT(image.height(), 200);
}

TEST_F(ExportWindow, CopyAsRichTextPutsBothFormsOnTheClipboard) {
    // Lines three and four, the last ones of the log; the copied text ends without a line end.
    selectTwoLinesFrom(2);
    QTest::keyClick(text1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "三行目の発言\n四行目の発言");
    EXPECT_TRUE(data->html().contains("三行目の発言<br>\n四行目の発言")) << data->html().toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
