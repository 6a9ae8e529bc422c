#include "search/FindBar.h"
#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/PreviewText.h"
#include "tests/support/Typing.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

// A log view with the find bar under it, as the chat window places them.
struct Window {
    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(bar);
        window.resize(500, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }
    QLineEdit* field() const { return bar->findChild<QLineEdit*>("FindText"); }
    QString count() const { return bar->findChild<QLabel*>("FindCount")->text(); }
    QString note() const { return bar->findChild<QLabel*>("FindNote")->text(); }
    qsizetype selStart() const { return view->textCursor().selectionStart(); }
    QString selected() const { return view->textCursor().selectedText(); }

    QWidget window;
    LogView* view = new LogView;
    FindBar* bar = new FindBar;
};

void typeText(QWidget* w, const char* utf8) {
    parlevo::test::typeText(w, QString::fromUtf8(utf8));
}

const char* kLog = "大翔 > こんにちは\r\nヒロト > やあ\r\nひろと > ﾋﾛﾄです\r\nend";
// Positions in the widget (one unit per line end): ヒロト at 11, ひろと at 20, ﾋﾛﾄ at 26.

TEST(FindBar, TypingFindsFromTheCaretCountsAndKeysStepWithWrap) {
    Window w;
    w.view->setText(QString::fromUtf8(kLog));
    w.view->setSelStart(15); // after the first ヒロト
    w.bar->open(w.view);
    EXPECT_TRUE(w.bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.field());
    typeText(w.field(), "ひろと");
    EXPECT_EQ(w.selStart(), 20);
    EXPECT_EQ(w.selected(), "ひろと");
    EXPECT_EQ(w.count(), "3 件中 2 件目");

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        qsizetype start;
        const char* count;
        const char* note;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 26, "3 件中 3 件目", ""},
        {Qt::Key_Return, Qt::NoModifier, 11, "3 件中 1 件目", "末尾まで検索したので先頭に戻りました"},
        {Qt::Key_F3, Qt::NoModifier, 20, "3 件中 2 件目", ""},
        {Qt::Key_Return, Qt::ShiftModifier, 11, "3 件中 1 件目", ""},
        {Qt::Key_F3, Qt::ShiftModifier, 26, "3 件中 3 件目", "先頭まで検索したので末尾に戻りました"},
    };
    for (const auto& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key, s.mods);
        EXPECT_EQ(w.selStart(), s.start) << s.count;
        EXPECT_EQ(w.count(), QString::fromUtf8(s.count));
        EXPECT_EQ(w.note(), QString::fromUtf8(s.note)) << s.count;
    }
}

TEST(FindBar, TheOptionOffKeepsKanaAndWidthApartAndAMissIsSaid) {
    Window w;
    w.view->setText(QString::fromUtf8(kLog));
    w.view->setSelStart(0);
    w.bar->open(w.view);
    QTest::mouseClick(w.bar->findChild<QCheckBox*>("FindLoose"), Qt::LeftButton);
    typeText(w.field(), "ひろと");
    EXPECT_EQ(w.selStart(), 20);
    EXPECT_EQ(w.count(), "1 件中 1 件目");
    QTest::keyClicks(w.field(), "x");
    EXPECT_EQ(w.note(), "見つかりません");
    EXPECT_EQ(w.count(), "");
}

TEST(FindBar, AMissAndAWrapAreSentAsAnAlertOnTheNote) {
    Window w;
    w.view->setText(QString::fromUtf8(kLog));
    w.view->setSelStart(0);
    w.bar->open(w.view);
    // Offscreen Qt's accessibility is never active, so the event itself is not seen here; the
    // bar says when it sent one.
    QSignalSpy alerts(w.bar, &FindBar::alerted);
    typeText(w.field(), "やあ");
    EXPECT_EQ(alerts.size(), 0) << "a match found says nothing more";
    QTest::keyClicks(w.field(), "x");
    ASSERT_EQ(w.note(), "見つかりません");
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0][0].toString(), "見つかりません");
    QTest::keyClick(w.field(), Qt::Key_Backspace);
    QTest::keyClick(w.field(), Qt::Key_Return); // the only match again: from the top
    EXPECT_FALSE(w.note().isEmpty());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[1][0].toString(), w.note());
    // The clear button (⊗) of the field has a name.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(w.field());
    ASSERT_GE(field->childCount(), 1);
    EXPECT_EQ(field->child(0)->text(QAccessible::Name), FindBar::kClearName);
}

TEST(FindBar, EscapeClosesAndGivesTheFocusBack) {
    Window w;
    w.view->setText(QString::fromUtf8(kLog));
    w.bar->open(w.view);
    QTest::keyClicks(w.field(), "end");
    EXPECT_FALSE(w.view->extraSelections().isEmpty()) << "the match on screen is marked";
    QTest::keyClick(w.field(), Qt::Key_Escape);
    EXPECT_FALSE(w.bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.view);
    EXPECT_TRUE(w.view->extraSelections().isEmpty());
    EXPECT_EQ(w.selected(), "end") << "the match stays selected";
    w.view->setSelStart(0);
    QTest::keyClick(w.view, Qt::Key_F3);
    EXPECT_EQ(w.selStart(), 0) << "F3 does nothing while the bar is closed";
    EXPECT_EQ(w.selected(), "");

    // A closed bar follows the log no more: a change starts no count, and its text is not kept.
    w.view->append(QStringLiteral("\r\nend again"));
    QApplication::processEvents();
    EXPECT_EQ(w.count(), "1 件中 1 件目") << "as it was when closed: no count ran";
    EXPECT_EQ(w.bar->target(), nullptr);
    w.bar->open(w.view); // and open again it finds in the text as it is now
    QApplication::processEvents();
    EXPECT_EQ(w.count(), "2 件中 1 件目");
}

TEST(FindBar, FindsInTheTextAsItIsAfterEachKindOfChange) {
    Window w;
    w.view->setText("大翔 > こんにちは\r\n陽菜 > やあ\r\n");
    w.bar->open(w.view);
    typeText(w.field(), "葵");
    EXPECT_EQ(w.note(), "見つかりません");
    // Positions in the widget: line 1 is 0-9 and its end 10, line 2 is 11-17 and its end 18.
    struct Step {
        const char* change;
        qsizetype start; // where the next match of 葵 starts, -1 for none
        const char* count;
    } steps[] = {
        {"post", 19, "1 件中 1 件目"},   // "葵 > どうも" appended at the end
        {"hand", 3, "2 件中 1 件目"},    // a key typed into the first line
        {"undo", 3, "1 件中 1 件目"},    // the post taken back
        {"replace", 0, "1 件中 1 件目"}, // the whole text set anew
        {"cut", -1, ""},                 // the first line cut off
    };
    for (const auto& s : steps) {
        const QString change = QString::fromUtf8(s.change);
        if (change == "post") {
            w.view->append("葵 > どうも\r\n");
        } else if (change == "hand") {
            w.view->setSelStart(3);
            w.view->setFocus();
            typeText(w.view, "葵");
        } else if (change == "undo") {
            w.view->truncate(w.view->length() - 9); // "葵 > どうも" and CR LF
        } else if (change == "replace") {
            w.view->setText("葵 > どうも\r\n");
        } else {
            w.view->truncate(0);
        }
        w.view->setSelStart(0);
        w.bar->open(w.view);
        QTest::keyClick(w.field(), Qt::Key_Return);
        if (s.start < 0) {
            EXPECT_EQ(w.note(), "見つかりません") << s.change;
        } else {
            EXPECT_EQ(w.selStart(), s.start) << s.change;
            EXPECT_EQ(w.selected(), "葵") << s.change;
        }
        QApplication::processEvents();
        EXPECT_EQ(w.count(), QString::fromUtf8(s.count)) << s.change;
    }
}

TEST(FindBar, SearchesTheWholeLogWhenTheViewHoldsOnlyItsEnd) {
    Window w;
    // More lines than the view puts in its document at once: the first ones are not in it.
    QString log = QString::fromUtf8("葵 > 最初の行\r\n"); // 9 positions, line end included
    for (int i = 0; i < 30000; ++i)
        log += QString::fromUtf8("大翔 > こんにちは\r\n"); // 11 positions each
    w.view->setText(log);
    // The program puts a word into a line far above the end, outside the document too.
    log.insert(10 + 5000 * 12, QString::fromUtf8("葵"));
    w.view->setText(log);
    EXPECT_EQ(w.view->text(), log);
    ASSERT_FALSE(w.view->document()->toRawText().contains(QString::fromUtf8("葵")));

    w.bar->open(w.view);
    typeText(w.field(), "葵");
    QApplication::processEvents();
    EXPECT_EQ(w.count(), "2 件中 1 件目");
    EXPECT_EQ(w.view->displayPositionAt(int(w.selStart())), 0);
    EXPECT_EQ(w.selected(), "葵");
    w.view->setSelStart(w.view->length());
    w.bar->open(w.view);
    QTest::keyClick(w.field(), Qt::Key_Return, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(w.count(), "2 件中 2 件目");
    EXPECT_EQ(w.view->displayPositionAt(int(w.selStart())), 9 + 5000 * 11);
    EXPECT_EQ(w.selected(), "葵");
    EXPECT_EQ(w.view->text(), log);
}

TEST(FindBar, SearchesThePreviewWithTheEnginesFindAndCount) {
    ScriptedDialogs dialogs;
    RecordingShell shell;
    Window w;
    auto* preview = new LogPreview(dialogs, shell);
    w.window.layout()->addWidget(preview);
    preview->show();
    preview->setLogText("<h1>Title</h1>\r\n<b>大翔</b>: TITLE title ﾀｲﾄﾙ<br>\r\n");
    ASSERT_EQ(parlevo::test::previewText(*preview), "Title\n大翔: TITLE title ﾀｲﾄﾙ");
    preview->setFocus(); // the window opens the bar on the preview when it has the focus
    w.bar->open(preview);
    QSignalSpy answered(w.bar, &FindBar::pageAnswered);
    // With the box on the engine folds case, width and kana (as the log view does, and case
    // too); with it off it folds nothing.
    const struct {
        bool loose;
        const char* typed;
        int matches;
    } cases[] = {
        {true, "title", 3},    {false, "title", 1},    {false, "TITLE", 1},     {true, "タイトル", 1},
        {true, "たいとる", 1}, {false, "タイトル", 0}, {true, "ｔｉｔｌｅ", 3}, {false, "ｔｉｔｌｅ", 0},
    };
    for (const auto& c : cases) {
        w.bar->findChild<QCheckBox*>("FindLoose")->setChecked(c.loose);
        w.field()->clear();
        typeText(w.field(), c.typed);
        while (answered.isEmpty() || w.field()->text() != c.typed)
            ASSERT_TRUE(answered.wait(20000));
        answered.clear();
        EXPECT_TRUE(c.matches ? w.count().startsWith(QString("%1 件中 ").arg(c.matches))
                              : w.count().isEmpty())
            << c.typed << " " << c.loose << ": " << w.count().toStdString();
        EXPECT_EQ(w.note(), c.matches ? "" : "見つかりません") << c.typed;
    }
    // Enter goes on to the next match, which the page selects; past the last it wraps.
    w.bar->findChild<QCheckBox*>("FindLoose")->setChecked(true);
    w.field()->clear();
    typeText(w.field(), "title");
    ASSERT_TRUE(answered.wait(20000));
    const QString first = w.count();
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        answered.clear();
        QTest::keyClick(w.field(), Qt::Key_Return);
        ASSERT_TRUE(answered.wait(20000));
        seen << w.count().mid(w.count().indexOf("中 ") + 2) + (w.note().isEmpty() ? "" : " wrapped");
    }
    EXPECT_EQ(seen.filter("wrapped").size(), 1)
        << seen.join(", ").toStdString() << " after " << first.toStdString();
    QTest::keyClick(w.field(), Qt::Key_Escape);
    EXPECT_TRUE(preview->hasFocusInside());
    // Closed, the bar leaves the last match selected on the page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->page()->selectedText().isEmpty(); }, 20000));
    EXPECT_EQ(preview->page()->selectedText().toLower(), "title");
}

TEST(FindBar, APreviewSearchThatRunsOutOfThePageTakesInTheLogAbove) {
    ScriptedDialogs dialogs;
    RecordingShell shell;
    Window w;
    auto* preview = new LogPreview(dialogs, shell);
    w.window.layout()->addWidget(preview);
    preview->setWindowUnits(2000);
    preview->show();
    QString log = "<h1>長いログ</h1>\r\n";
    for (int i = 0; i < 300; ++i)
        log += QString("<b>大翔</b>: 発言%1<br>\r\n").arg(i) +
               (i == 100 ? "<b>陽菜</b>: 隠れた言葉<br>\r\n" : "");
    preview->setLogText(log);
    ASSERT_TRUE(parlevo::test::previewSettled(*preview));
    ASSERT_GT(preview->windowStart(), log.indexOf("隠れた言葉")) << "the word is above the page";
    ASSERT_FALSE(parlevo::test::previewText(*preview).contains("隠れた言葉"))
        << "not in its first lines either";
    preview->setFocus();
    w.bar->open(preview);
    QSignalSpy answered(w.bar, &FindBar::pageAnswered);
    typeText(w.field(), "隠れた言葉");
    while (w.count().isEmpty() && w.note().isEmpty())
        ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(w.count(), "1 件中 1 件目");
    EXPECT_EQ(w.note(), "");
    EXPECT_LE(preview->windowStart(), log.indexOf("隠れた言葉"));
    EXPECT_TRUE(parlevo::test::previewText(*preview).contains("陽菜: 隠れた言葉"));
}

} // namespace

namespace {

TEST(FindBar, ANarrowPaneTakesTheOptionAndTheCountOntoASecondRow) {
    Window w;
    w.view->setText(QString::fromUtf8(kLog));
    w.bar->open(w.view);
    typeText(w.field(), "ひろと");
    const auto* option = w.bar->findChild<QCheckBox*>("FindLoose");
    const auto* count = w.bar->findChild<QLabel*>("FindCount");
    for (const int width : {300, 900, 300}) {
        w.window.resize(width, 300);
        QApplication::processEvents();
        const bool oneRow = width > 500;
        EXPECT_EQ(option->geometry().top() > w.field()->geometry().bottom(), !oneRow) << width;
        EXPECT_EQ(count->geometry().top() > w.field()->geometry().bottom(), !oneRow) << width;
        EXPECT_LE(w.bar->minimumSizeHint().width(), width) << width;
        EXPECT_GE(w.field()->width(), 8 * w.field()->fontMetrics().horizontalAdvance(QChar(u'あ'))) << width;
        EXPECT_LE(count->geometry().right(), w.bar->width()) << "the count stays whole at " << width;
    }
}

} // namespace
