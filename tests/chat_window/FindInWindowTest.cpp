// The find bar in the chat window: Ctrl+F opens it under the log view, on the preview when
// that has the focus; its keys move between matches, Enter in it posts nothing, Escape gives
// the focus back, and the window's own keys keep their meaning.
#include "preview/LogPreview.h"
#include "search/FindBar.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebEnginePage>

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct FindInWindow : ChatTest {
    Form1& openActive() {
        open();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    FindBar* bar() const { return w<FindBar>(QStringLiteral("FindBar")); }
    QLineEdit* field() const { return w<QLineEdit>(QStringLiteral("FindText")); }
    QString count() const { return w<QLabel>(QStringLiteral("FindCount"))->text(); }
    QString selected() const { return text1()->textCursor().selectedText(); }
    void ctrlF(QWidget* from) const { QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier); }
};

// The sample room on 3 January 2025: the header, then three posts.
void postThree(const ChatTest& t) {
    t.select(0);
    t.post(QStringLiteral("ヒロトです"));
    t.post(QStringLiteral("ひろとさん、こんにちは"));
    t.post(QStringLiteral("ﾋﾛﾄ?"));
}

TEST_F(FindInWindow, CtrlFTypingF3AndEnterStepThroughTheLogAndEscapeGivesTheFocusBack) {
    openActive();
    postThree(*this);
    const QString before = log();
    text1()->setSelStart(0);
    ctrlF(text2());
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field());
    EXPECT_EQ(bar()->target(), text1());
    // The bar stands under the log view, inside the log view's place.
    QWidget* pane = w<QWidget>(QStringLiteral("LogPane"));
    EXPECT_EQ(bar()->parentWidget(), pane);
    EXPECT_EQ(bar()->geometry().bottom(), pane->height() - 1);
    EXPECT_LE(text1()->mapTo(pane, QPoint(0, text1()->height())).y(), bar()->y());

    typeText(field(), QStringLiteral("ひろと"));
    EXPECT_EQ(selected(), "ヒロト");
    QApplication::processEvents();
    EXPECT_EQ(count(), "3 件中 1 件目");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* selected;
        const char* count;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, "ひろと", "3 件中 2 件目"},
        {Qt::Key_F3, Qt::NoModifier, "ﾋﾛﾄ", "3 件中 3 件目"},
        {Qt::Key_Enter, Qt::KeypadModifier, "ヒロト", "3 件中 1 件目"}, // wrapped
        {Qt::Key_F3, Qt::ShiftModifier, "ﾋﾛﾄ", "3 件中 3 件目"},
        {Qt::Key_Return, Qt::ShiftModifier, "ひろと", "3 件中 2 件目"},
    };
    for (const auto& s : steps) {
        QTest::keyClick(field(), s.key, s.mods);
        EXPECT_EQ(selected(), QString::fromUtf8(s.selected)) << s.count;
        EXPECT_EQ(count(), QString::fromUtf8(s.count));
    }
    EXPECT_EQ(log(), before) << "Enter in the find bar posts nothing";
    EXPECT_EQ(text2()->text(), "");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "not even the empty-words check";

    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), text2()) << "back in the input line it was opened from";
    EXPECT_EQ(selected(), "ひろと") << "the match found stays selected";
    typeText(text2(), QStringLiteral("続き"));
    EXPECT_EQ(log(), before) << "typing on writes no word over the match in the log";
    EXPECT_TRUE(form->isVisible()) << "Escape closes the bar, not the window";
}

TEST_F(FindInWindow, WithTheFocusInThePreviewItSearchesThePreview) {
    openActive();
    auto* preview = w<LogPreview>(QStringLiteral("LogPreview"));
    action(QStringLiteral("menu_preview"))->trigger();
    postThree(*this);
    preview->setFocus();
    ctrlF(preview);
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->target(), preview);
    QSignalSpy answered(bar(), &FindBar::pageAnswered);
    typeText(field(), QStringLiteral("こんにちは"));
    while (answered.isEmpty())
        ASSERT_TRUE(answered.wait(20000));
    EXPECT_EQ(w<QLabel>(QStringLiteral("FindCount"))->text(), "1 件中 1 件目");
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_TRUE(preview->hasFocusInside());
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->page()->selectedText() == "こんにちは"; }, 20000));

    // Opened on the preview, the bar closes with it; the focus goes to the log view.
    ctrlF(preview);
    action(QStringLiteral("menu_preview"))->trigger();
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), text1());
    ctrlF(text1());
    EXPECT_EQ(bar()->target(), text1());
}

TEST_F(FindInWindow, TheWindowsKeysKeepTheirMeaningWithTheBarOpen) {
    openActive();
    select(0);
    const QString start = log();
    ctrlF(text2());
    typeText(field(), QStringLiteral("x"));
    // Enter in the input line still posts; Ctrl+Z there still undoes.
    text2()->setFocus();
    post(QStringLiteral("hello"));
    EXPECT_EQ(log(), start + QStringLiteral("大翔 > hello(01/03 金 09:05:07)") + NL);
    ctrlZ(text2());
    EXPECT_EQ(log(), start);
    EXPECT_EQ(text2()->text(), "hello");
    // Ctrl+L still draws the rule line from the input line.
    QTest::keyClick(text2(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(log().endsWith(QString(10, QChar(0x2500)) + NL)) << log().toStdString();
    // Closed, F3 does nothing.
    QTest::keyClick(field(), Qt::Key_Escape);
    const auto cursor = text1()->textCursor();
    QTest::keyClick(text1(), Qt::Key_F3);
    EXPECT_EQ(text1()->textCursor(), cursor);
}

TEST_F(FindInWindow, TabGoesFromTheToolbarToThePreviewAndTheOrderOfOldStays) {
    openActive();
    action(QStringLiteral("menu_preview"))->trigger();
    const QStringList expected = {"Text2", "Text1", "List1", "Command1"};
    QStringList seen;
    text2()->setFocus();
    for (int i = 0; i < 4; ++i) {
        seen << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QApplication::focusWidget(), button(QStringLiteral("hline")));
    button(QStringLiteral("preview"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(w<LogPreview>(QStringLiteral("LogPreview"))->hasFocusInside());
}

// At the window's first size a note is shown whole, on the preview as under the log view,
// and Tab walks the bar's buttons in the order they stand.
TEST_F(FindInWindow, TheNotesAreReadableAtTheFirstSizeAndTabFollowsTheButtons) {
    openActive();
    postThree(*this);
    action(QStringLiteral("menu_preview"))->trigger();
    auto* note = w<QLabel>(QStringLiteral("FindNote"));
    for (QWidget* target :
         {static_cast<QWidget*>(text1()), static_cast<QWidget*>(w<LogPreview>("LogPreview"))}) {
        target->setFocus();
        ctrlF(target);
        ASSERT_TRUE(bar()->isVisible());
        // The preview's engine answers a moment later.
        QSignalSpy answered(bar(), &FindBar::pageAnswered);
        const auto answer = [&] {
            if (target != text1()) {
                ASSERT_TRUE(answered.wait(20000));
            }
            answered.clear();
        };
        for (const char* typed : {"ヒロト", "みつからない"}) {
            field()->clear();
            typeText(field(), QString::fromUtf8(typed));
            answer();
            // Enter until the search wraps (a miss says so at once).
            for (int i = 0; i < 10 && note->text().isEmpty(); ++i) {
                QTest::keyClick(field(), Qt::Key_Return);
                answer();
            }
            QApplication::processEvents();
            const QString shown = note->text();
            EXPECT_FALSE(shown.isEmpty()) << typed;
            EXPECT_TRUE(note->isVisible()) << typed;
            EXPECT_GE(note->contentsRect().width(), note->fontMetrics().horizontalAdvance(shown))
                << typed << " " << shown.toStdString();
            EXPECT_TRUE(bar()->rect().contains(note->geometry()));
        }
        field()->setFocus();
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(order, (QStringList{"FindPrevious", "FindNext", "FindLoose"}));
        QTest::keyClick(field(), Qt::Key_Escape);
    }
}

} // namespace
