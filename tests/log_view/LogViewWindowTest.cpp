// The view's window on a text it cannot hold whole: a line too long for one block is cut at a
// character boundary, and Select All takes in the whole text.
#include "log_view/LogView.h"
#include "tests/support/QtPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

QString repeated(const QString& piece, qsizetype count) {
    QString t;
    t.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        t += piece;
    return t;
}

// What the document holds must be the display text from the window's start on.
void expectDocumentIsTheWindow(const LogView& v, const char* name) {
    const QString raw = v.document()->toRawText();
    EXPECT_EQ(raw, v.displayMid(v.displayPositionAt(0), raw.size())) << name;
}

// A cut between two units of the text: not inside a surrogate pair, not before a combining mark.
bool cutsACharacter(const QString& display, qsizetype at) {
    if (at <= 0 || at >= display.size())
        return false;
    return (display[at - 1].isHighSurrogate() && display[at].isLowSurrogate()) ||
           display[at].category() == QChar::Mark_NonSpacing;
}

TEST(LogViewWindow, ALineLongerThanTheWindowIsCutAtACharacterAndEditsKeepEveryUnit) {
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"one word", QString(300000, QLatin1Char('x'))},
        {"surrogate pairs", repeated(QStringLiteral("\U0001F600"), 150000)},
        {"combining marks", repeated(QStringLiteral("e\u0301"), 150000)},
        {"between short lines", QStringLiteral("head\r\n") + repeated(QStringLiteral("日本語"), 100000) +
                                    QStringLiteral("\r\ntail")},
    };
    for (const Case& c : cases) {
        LogView v;
        v.resize(400, 300);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        v.setText(c.text);
        const QString display = v.displayMid(0, v.displayLength());
        const auto documentLength = [&] { return qsizetype(v.document()->characterCount() - 1); };
        EXPECT_LE(documentLength(), 2 * LogView::kLongLine) << c.name << ": a bounded piece of the line";
        EXPECT_GT(v.displayPositionAt(0), 0) << c.name;
        EXPECT_FALSE(cutsACharacter(display, v.displayPositionAt(0))) << c.name;
        expectDocumentIsTheWindow(v, c.name);

        // Typing at the end goes in at once; the text is the same but for the key.
        v.moveCaretToEnd();
        QTest::keyClicks(&v, QStringLiteral("z"));
        QString expected = c.text + QStringLiteral("z");
        EXPECT_EQ(v.text(), expected) << c.name;

        // A backspace at the window's start takes the character before it.
        const qsizetype start = v.displayPositionAt(0);
        const qsizetype keptStart = v.keptIndexAt(0);
        v.setSelStart(keptStart);
        ASSERT_EQ(v.displayPositionAt(v.textCursor().position()), start) << c.name;
        QTest::keyClick(&v, Qt::Key_Backspace);
        const qsizetype width = expected[keptStart - 1].isLowSurrogate() ? 2 : 1;
        expected.remove(keptStart - width, width);
        EXPECT_EQ(v.text(), expected) << c.name;
        expectDocumentIsTheWindow(v, c.name);

        // Scrolling up through the line takes in piece after piece, and drops what goes far below.
        for (int i = 0; i < 12; ++i) {
            const qsizetype before = v.displayPositionAt(0);
            v.verticalScrollBar()->setValue(v.verticalScrollBar()->minimum());
            EXPECT_LT(v.displayPositionAt(0), before) << c.name;
            EXPECT_LE(documentLength(), 6 * LogView::kLongLine) << c.name;
            EXPECT_FALSE(cutsACharacter(display, v.displayPositionAt(0))) << c.name;
            expectDocumentIsTheWindow(v, c.name);
        }
        EXPECT_EQ(v.text(), expected) << c.name;

        // At the start, a window of the start; a Delete at its end takes the character after it.
        QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(v.displayPositionAt(0), 0) << c.name;
        EXPECT_LE(documentLength(), 2 * LogView::kLongLine) << c.name;
        const qsizetype end = v.displayPositionAt(int(documentLength()));
        ASSERT_LT(end, v.displayLength()) << c.name;
        EXPECT_FALSE(cutsACharacter(v.displayMid(0, v.displayLength()), end)) << c.name;
        const qsizetype keptEnd = v.keptIndexAt(int(documentLength()));
        v.setSelStart(keptEnd);
        QTest::keyClick(&v, Qt::Key_Delete);
        // (Qt's Delete takes a whole character: a pair, or a letter with its mark.)
        const bool two =
            expected[keptEnd].isHighSurrogate() || expected[keptEnd + 1].category() == QChar::Mark_NonSpacing;
        expected.remove(keptEnd, two ? 2 : 1);
        EXPECT_EQ(v.text(), expected) << c.name;
        expectDocumentIsTheWindow(v, c.name);

        // Back at the end, the document is a bounded piece again.
        QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(v.displayPositionAt(int(documentLength())), v.displayLength()) << c.name;
        EXPECT_LE(documentLength(), 2 * LogView::kLongLine) << c.name;
        expectDocumentIsTheWindow(v, c.name);
    }
}

// A log of more lines than the document holds, CR LF between them.
QString longLog() {
    QString t;
    for (int line = 0; line < 90000; ++line)
        t += QStringLiteral("行%1\r\n").arg(line);
    return t;
}

TEST(LogViewWindow, SelectAllByKeyOrMenuSelectsTheWholeTextForCopyAndCut) {
    const QString log = longLog();
    QString copied = log;
    copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    LogView v;
    v.resize(400, 300);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setText(log);
    ASSERT_GT(v.displayPositionAt(0), 0) << "the document holds the end only";
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), copied) << "Ctrl+A, then copy";

    // A click ends the selection, and the document goes back within its bounds.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_LE(v.document()->blockCount(), LogView::kMostLines);
    EXPECT_EQ(v.text(), log);

    // The context menu's entry does the same, and a cut takes the whole text.
    QApplication::clipboard()->clear();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), v.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(v.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* selectAll = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("select-all"))
            selectAll = a;
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    menu->close();
    int edits = 0;
    QObject::connect(&v, &LogView::edited, [&](qsizetype at, qsizetype removed, qsizetype added) {
        ++edits;
        EXPECT_EQ(at, 0);
        EXPECT_EQ(removed, log.size());
        EXPECT_EQ(added, 0);
    });
    QTest::keyClick(&v, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), copied) << "the menu's Select All, then cut";
    EXPECT_EQ(v.text(), QString());
    EXPECT_EQ(edits, 1);
}

} // namespace
