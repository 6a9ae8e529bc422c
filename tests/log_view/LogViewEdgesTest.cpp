// The view at the edges of its document: a selection, a caret, an input method's replacement, a
// paste, a cut and a drop reach the text beyond the document as keys do.
#include "log_view/KeptMimeData.h"
#include "log_view/LogView.h"
#include "tests/log_view/LogViewTesting.h"
#include "tests/support/QtPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace parlevo;
using parlevo::test::menuEntry;

namespace {

// 100,000 numbered lines: more than the document holds.
QString numberedLog() {
    // Ends in CR LF, so the text has an empty last line after line99999. Each line end is two kept
    // characters but one display position, which is why the tests below convert between kept
    // indexes and display positions.
    QString t;
    for (int line = 0; line < 100000; ++line)
        t += QStringLiteral("line%1\r\n").arg(line);
    return t;
}

// A shown, focused view holding the given text. The checks here are EXPECT because a constructor
// cannot use ASSERT, so a window that never appears is reported and the test still goes on.
struct Shown {
    LogView v;
    explicit Shown(const QString& text, int width = 400) {
        v.resize(width, 300);
        v.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
        v.setText(text);
        v.setFocus();
    }
};

// characterCount() includes the separator Qt keeps after the last block, hence the - 1. The last
// check compares the document with the stretch of display text starting at its first position, so
// a window mapped to the wrong place fails even when its size is within bounds.
void expectWithinBounds(const LogView& v, const char* what) {
    EXPECT_LE(v.document()->characterCount() - 1, LogView::kMostChars) << what;
    EXPECT_LE(v.document()->blockCount(), LogView::kMostLines) << what;
    EXPECT_EQ(v.document()->toRawText(),
              v.displayMid(v.displayPositionAt(0), v.document()->characterCount() - 1))
        << what;
}

// Wrapped in a void function so that ASSERT can be used. A missing entry ends only this helper,
// and the calling test runs on to its own checks.
void triggerMenuEntry(LogView& v, const char* name) {
    ASSERT_NE(menuEntry(v, name), nullptr) << name;
}

// The caret at the document's first or last position with text beyond it, the screen on other
// lines (as a click there and then the wheel leave it).
TEST(LogViewEdges, AnInputMethodReplacementReachesPastTheDocumentsEdge) {
    const QString log = numberedLog();
    struct Case {
        const char* name;
        bool before;
    } cases[] = {
        {"the line end before the document's first position", true},
        {"the line end after the document's last position", false},
    };
    for (const Case& c : cases) {
        Shown s(log);
        LogView& v = s.v;
        // Ctrl+Home puts the document at the text's start, so text is left beyond its last
        // position. The other case relies on setText leaving the document past the text's start.
        // The ASSERT below checks both, since without text beyond the edge the replacement would
        // never have to leave the document.
        if (!c.before)
            QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
        QScrollBar* bar = v.verticalScrollBar();
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
        const int top = bar->value();
        const int docEnd = v.document()->characterCount() - 1;
        ASSERT_TRUE(c.before ? v.displayPositionAt(0) > 0 : v.displayPositionAt(docEnd) < v.displayLength());
        QTextCursor cursor = v.textCursor();
        cursor.setPosition(c.before ? 0 : docEnd);
        // Setting the cursor scrolls to it, so the old scroll value is put back. The bar's signals
        // are blocked meanwhile, so that nothing listening to them reacts to either move and
        // shifts the document away from the edge under test.
        bar->blockSignals(true);
        v.setTextCursor(cursor);
        bar->setValue(top);
        bar->blockSignals(false);
        // Read before the commit, as the edit changes the text that the index refers to.
        const qsizetype caret = v.keptIndexAt(cursor.position());
        QInputMethodEvent commit;
        // The offset counts from the caret: -1 with length 1 takes the character before it, 0 with
        // length 1 the one after. The line end is one character here although the kept text has
        // two.
        commit.setCommitString(QStringLiteral("換"), c.before ? -1 : 0, 1);
        QApplication::sendEvent(&v, &commit);
        // Either side, the character replaced is the line end (CR LF) next to the caret.
        QString expected = log;
        // The caret stands just after the CR LF in the first case, so its kept index is two past
        // the CR. In the second case it stands right before the CR.
        const qsizetype at = c.before ? caret - 2 : caret;
        ASSERT_EQ(expected.mid(at, 2), QStringLiteral("\r\n")) << c.name;
        expected.replace(at, 2, QStringLiteral("換"));
        // Compared as a bool so that a failure prints 24 characters around the edit and not a text
        // of over a million.
        EXPECT_EQ(v.text() == expected, true) << c.name << ": " << v.text().mid(at - 10, 24).toStdString();
        expectWithinBounds(v, c.name);
    }
}

TEST(LogViewEdges, CtrlShiftEndAndHomeFromTheMiddleRememberTheAnchor) {
    const QString log = numberedLog();
    Shown s(log);
    LogView& v = s.v;
    // The 50,000 lines before it hold 438,890 characters without their line ends, so the kept
    // index is 538,890 and the display position 488,890. Mixing the two up would put the anchor
    // thousands of lines away.
    const qsizetype middle = log.indexOf(QStringLiteral("line50000\r\n"));
    v.setSelStart(middle);
    const qsizetype middleDisplay = v.caretDisplayPosition();
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    expectWithinBounds(v, "Ctrl+Shift+End");
    EXPECT_EQ(v.selectionDisplayStart(), middleDisplay);
    EXPECT_EQ(v.selectionDisplayEnd(), v.displayLength());
    EXPECT_TRUE(v.textCursor().hasSelection()) << "the end of it is on screen, selected";
    // The selection ends on the empty last line, and the range expected stops at the end of
    // line99999, before its CR LF, hence the - 2.
    EXPECT_EQ(v.selectedLines(), (std::pair<qsizetype, qsizetype>{middle, log.size() - 2}));
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    QString copied = log.mid(middle);
    copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(QApplication::clipboard()->text() == copied, true);

    // Shift+Up moves the caret, the anchor stays.
    QTest::keyClick(&v, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(v.selectionDisplayStart(), middleDisplay);
    EXPECT_LT(v.selectionDisplayEnd(), v.displayLength());
    // From the empty last line one step up crosses line99999 and its line end, 10 display
    // positions, so 20 leaves room for one line but not for two.
    EXPECT_GT(v.selectionDisplayEnd(), v.displayLength() - 20);

    // Ctrl+Shift+Home: from the same anchor to the start.
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    expectWithinBounds(v, "Ctrl+Shift+Home");
    EXPECT_EQ(v.selectionDisplayStart(), 0);
    EXPECT_EQ(v.selectionDisplayEnd(), middleDisplay);
    // The text left must begin exactly at the anchor, so the deletion has to cover the whole
    // selection and not just what the document holds of it.
    QTest::keyClick(&v, Qt::Key_Delete);
    EXPECT_EQ(v.text() == log.mid(middle), true);
    EXPECT_EQ(v.caretDisplayPosition(), 0);
}

TEST(LogViewEdges, ACaretLeftFarAboveComesBackWithTheNextKeyAndTheFindBarReadsIt) {
    const QString log = numberedLog();
    Shown s(log);
    LogView& v = s.v;
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    const qsizetype caret = log.indexOf(QStringLiteral("line3\r\n"));
    v.setSelStart(caret);
    const qsizetype caretDisplay = v.caretDisplayPosition();
    // Scrolled down until the document no longer holds the caret's line.
    for (int i = 0; i < 40 && v.displayPositionAt(0) <= caretDisplay; ++i)
        v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
    ASSERT_GT(v.displayPositionAt(0), caretDisplay) << "the caret's side was dropped";
    // The document no longer has a position for this caret, so these must come from what the view
    // remembers of it.
    EXPECT_EQ(v.selectionDisplayStart(), caretDisplay);
    EXPECT_EQ(v.selectionDisplayEnd(), caretDisplay);
    EXPECT_EQ(v.caretDisplayPosition(), caretDisplay);
    QTest::keyClicks(&v, QStringLiteral("k"));
    QString expected = log;
    expected.insert(caret, QLatin1Char('k'));
    EXPECT_EQ(v.text() == expected, true);
    EXPECT_EQ(v.caretDisplayPosition(), caretDisplay + 1);
    expectWithinBounds(v, "back at the caret");
}

TEST(LogViewEdges, AShiftClickAndADragMoveTheCaretOfASelectionOffTheDocument) {
    const QString log = numberedLog();
    Shown s(log);
    LogView& v = s.v;
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    const QPoint press(30, 20);
    const QPoint moved(60, 150);
    // cursorForPosition gives a position in the document, which displayPositionAt turns into one
    // in the whole text. It is worked out anew at each check, because the same point can mean
    // another position once the view has scrolled.
    auto displayAt = [&](QPoint p) { return v.displayPositionAt(v.cursorForPosition(p).position()); };
    QTest::mousePress(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, press);
    EXPECT_EQ(v.selectionDisplayStart(), 0) << "the anchor stays at the text's start";
    EXPECT_EQ(v.selectionDisplayEnd(), displayAt(press));
    QTest::mouseMove(v.viewport(), moved);
    EXPECT_EQ(v.selectionDisplayEnd(), displayAt(moved)) << "the drag moves the caret";
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, moved);
    EXPECT_EQ(v.selectionDisplayStart(), 0);
    const qsizetype end = v.selectionDisplayEnd();
    EXPECT_EQ(end, displayAt(moved));
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    // The selection's end is a display position and must become a kept index before it can cut the
    // log, which has two characters for each line end.
    QString copied = log.left(v.keptSnapshot().keptIndex(end));
    copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(QApplication::clipboard()->text() == copied, true);
    expectWithinBounds(v, "after the drag");
}

TEST(LogViewEdges, MenuPasteCutAndDropsKeepTheDocumentWithinItsBounds) {
    const QString log = numberedLog();
    QString many;
    for (int i = 0; i < 90000; ++i)
        many += QStringLiteral("p\n");
    // Pasted or dropped text has bare LFs, and the view is expected to keep each as CR LF.
    QString keptMany = many;
    keptMany.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    struct Case {
        const char* name;
        std::function<void(LogView&)> act;
    } cases[] = {
        {"the menu's Paste",
         [&](LogView& v) {
             QApplication::clipboard()->setText(many);
             triggerMenuEntry(v, "edit-paste");
         }},
        {"a drop",
         [&](LogView& v) {
             QMimeData data;
             data.setText(many);
             // The drop lands where the pointer is, so it is aimed at the caret, at the text's
             // end, to give the same result as the paste. The events go to the viewport in the
             // order of a real drag.
             const QPoint at = v.cursorRect().center();
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(v.viewport(), &enter);
             QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(v.viewport(), &move);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(v.viewport(), &drop);
         }},
    };
    for (const Case& c : cases) {
        Shown s(log);
        LogView& v = s.v;
        v.moveCaretToEnd();
        c.act(v);
        EXPECT_EQ(v.text() == log + keptMany, true) << c.name;
        expectWithinBounds(v, c.name);
    }
}

TEST(LogViewEdges, APastedNextLineIsALineBreakAndAPasteReadsTheClipboardAsItIsNow) {
    Shown s(QStringLiteral("ab\r\ncd"));
    LogView& v = s.v;
    v.setSelStart(1);
    QApplication::clipboard()->setText(QStringLiteral("x") + QChar(0x0085) + QStringLiteral("y"));
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(v.text(), QStringLiteral("ax\r\nyb\r\ncd")) << "a line end as the text and a restart keep it";
    EXPECT_EQ(v.document()->blockCount(), 3);

    // Enter over a selection ending in a bare CR: the break takes that CR's place, as it was.
    v.setText(QStringLiteral("ab\rcd"));
    // Takes two characters from index 1, the b and the CR. The result has a single CR where the
    // selection was, not the CR LF that Enter otherwise puts in.
    v.select(1, 2);
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(v.text(), QStringLiteral("a\rcd"));

    // A large copy of ours, then another program's: the paste takes the other's.
    const QString log = numberedLog();
    v.setText(log);
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("新"));
    v.moveCaretToEnd();
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(v.text() == log + QStringLiteral("新"), true);
}

// A line of 4 K to 32 K characters put in by one program edit (a post, a span set) goes into the
// document as a key's window would hold it: cut at kLongLine.
TEST(LogViewEdges, ALongLineFromOneProgramEditIsCutAsTheWindowCutsLongLines) {
    const QString line(20000, QChar(0x3042));
    struct Case {
        const char* name;
        bool post;
    } cases[] = {{"a post", true}, {"a span set in the middle", false}};
    for (const Case& c : cases) {
        const QString log = numberedLog();
        Shown s(log);
        LogView& v = s.v;
        QString expected = log;
        if (c.post) {
            v.append(line + QStringLiteral("\r\n"));
            expected += line + QStringLiteral("\r\n");
        } else {
            // The last lines are 11 kept characters each, so 200 from the end is right after
            // "line99981" and before its CR LF. The insertion makes one line of 20,009 characters
            // and splits no line end.
            const qsizetype at = log.size() - 200;
            v.setSelStart(at);
            expected.insert(at, line);
            v.setText(expected);
        }
        EXPECT_EQ(v.text() == expected, true) << c.name;
        // A block's length counts its separator, hence the + 1, and a block may reach twice
        // kLongLine. The cut must not add a break to the text either: expectWithinBounds would
        // find it as a difference from the display text.
        for (QTextBlock b = v.document()->begin(); b.isValid(); b = b.next())
            ASSERT_LE(b.length(), 2 * LogView::kLongLine + 1) << c.name;
        expectWithinBounds(v, c.name);
    }
}

TEST(KeptMimeData, TheBytesServedAreTheTextCopiedInUtf8) {
    // A pair of surrogates also across the edge of the pieces the bytes are encoded in (1 << 20).
    const QString pairAtAnEdge = QString((1 << 20) - 13, QChar(0x3044)) + QStringLiteral("\U0001F600");
    // What precedes pairAtAnEdge is 12 display characters, the three line ends counting one each
    // and the first pair two. Its high surrogate is therefore at 12 + 1048576 - 13 = 1048575 and
    // its low one at 1048576, on either side of the edge when the copy starts at 0. Changing the
    // prefix means changing the 13.
    const QString kept = QStringLiteral("a\r\nb\rc\nd") + QChar(0x2028) + QChar(0x00A0) + QChar(0x0085) +
                         QStringLiteral("\U0001F600") + pairAtAnEdge + QString(3000000, QChar(0x3042)) +
                         QStringLiteral("\r\nz");
    const KeptText text = KeptText::fromKept(kept);
    struct Case {
        qsizetype from, to;
    } cases[] = {{0, text.displayLength()}, {2, 9}, {1, 1}, {5, text.displayLength() - 1}};
    // The whole text, a short range ending just before U+0085, an empty range, and one that starts
    // on a line end and leaves out the final z.
    for (const Case& c : cases) {
        // The bytes first, as another program asks for them: not made from the text read before.
        const QByteArray bytes =
            KeptMimeData(text, c.from, c.to).data(QStringLiteral("text/plain;charset=utf-8"));
        KeptMimeData data(text, c.from, c.to);
        const QString plain = data.text();
        EXPECT_EQ(bytes, plain.toUtf8()) << c.from;
        // Every display character is copied as one UTF-16 unit, a CR LF as a single LF, so the
        // length is that of the range.
        EXPECT_EQ(plain.size(), c.to - c.from);
    }
    KeptMimeData all(text, 0, text.displayLength());
    // U+2028 and U+0085 come out as LF and U+00A0 as a space; ten such units and the two of the
    // pair make the 12.
    EXPECT_EQ(all.text().left(12), QStringLiteral("a\nb\nc\nd\n \n") + QStringLiteral("\U0001F600"));
}

} // namespace
