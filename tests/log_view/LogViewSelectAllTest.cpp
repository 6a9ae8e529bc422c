// Select All on a log larger than the document holds: the selection is the kept text's, shown on
// every screen of it, and copy, cut, typing and deleting act on the whole text without the
// document ever taking it in.
#include "log_view/LogView.h"
#include "tests/log_view/LogViewTesting.h"
#include "tests/support/QtPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace parlevo;
using parlevo::test::menuEntry;
using parlevo::test::sameText;

namespace {

// A chat log of 78,252 posts, about 4 M characters: well past every bound of the document.
QString chatLog(int posts) {
    QString t = QStringLiteral("ログ 01/04\r\n");
    t.reserve(posts * 50);
    for (int i = 0; i < posts; ++i)
        t += QStringLiteral("大翔 > 行%1 の発言です。あいうえお ABC xyz(01/04 月 00:00:00)\r\n")
                 .arg(i, 6, 10, QLatin1Char('0'));
    return t;
}

QString copiedForm(QString kept) {
    return kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void triggerMenuEntry(LogView& v, const char* name) {
    ASSERT_NE(menuEntry(v, name), nullptr) << name;
}

void expectWithinBounds(const LogView& v, const char* what) {
    EXPECT_LE(v.document()->characterCount() - 1, LogView::kMostChars) << what;
    EXPECT_LE(v.document()->blockCount(), LogView::kMostLines) << what;
}

class LogViewSelectAll : public ::testing::TestWithParam<int> {};

// Widths: one that wraps every post, and one that wraps none.
TEST_P(LogViewSelectAll, ByKeyOrMenuOnALogPastEveryBoundCopiesAndCutsTheWholeText) {
    static const QString log = chatLog(78252);
    ASSERT_GT(log.size(), 3 * LogView::kMostChars);
    const QString copied = copiedForm(log);

    LogView v;
    v.resize(GetParam(), 300);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setText(log);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    expectWithinBounds(v, "after Ctrl+A");
    EXPECT_TRUE(v.textCursor().hasSelection()) << "the screen shows the selection";
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(sameText(QApplication::clipboard()->text(), copied)) << "Ctrl+A, then copy";
    EXPECT_EQ(v.selectedLines(), (std::pair<qsizetype, qsizetype>{0, log.size() - 2}))
        << "every line, to export";

    // Scrolled up, the selection shows there too, and stays the whole text's.
    const qsizetype shownAtEnd = v.displayPositionAt(0);
    for (int i = 0; i < 6; ++i) {
        v.verticalScrollBar()->setValue(v.verticalScrollBar()->minimum());
    }
    EXPECT_LT(v.displayPositionAt(0), shownAtEnd);
    EXPECT_TRUE(v.textCursor().hasSelection());
    EXPECT_EQ(v.textCursor().selectionStart(), 0);
    EXPECT_EQ(v.textCursor().selectionEnd(), v.document()->characterCount() - 1);
    EXPECT_EQ(v.selectionDisplayStart(), 0);
    EXPECT_EQ(v.selectionDisplayEnd(), v.displayLength());
    expectWithinBounds(v, "scrolled up");
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(sameText(QApplication::clipboard()->text(), copied)) << "copied from anywhere";
    EXPECT_TRUE(sameText(v.text(), log));

    // The menu's entry, then a cut by the menu: the whole text goes, in one edit.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::clipboard()->clear();
    triggerMenuEntry(v, "select-all");
    expectWithinBounds(v, "after the menu's Select All");
    QSignalSpy edits(&v, &LogView::edited);
    triggerMenuEntry(v, "edit-cut");
    EXPECT_TRUE(sameText(QApplication::clipboard()->text(), copied)) << "the menu's Select All, then cut";
    EXPECT_EQ(v.text(), QString());
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].value<qsizetype>(), 0);
    EXPECT_EQ(edits[0][1].value<qsizetype>(), log.size());
    EXPECT_EQ(edits[0][2].value<qsizetype>(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, LogViewSelectAll, ::testing::Values(200, 1600));

// Every way of replacing a whole-text selection replaces it in the kept text, in one edit.
// A key that neither types nor moves, or an input method's event that changes nothing, over a
// Select All the document cannot hold: the selection stays remembered, and the document never
// takes in the whole text, in the read-only view of past days as in the chat window's.
TEST(LogViewSelectAllEdits, AKeyThatNeitherTypesNorMovesLeavesTheWholeTextOutOfTheDocument) {
    const QString log = chatLog(78252);
    for (const bool readOnly : {true, false}) {
        LogView v;
        v.setReadOnly(readOnly);
        v.resize(600, 300);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        v.setText(log);
        qsizetype most = 0;
        QObject::connect(v.document(), &QTextDocument::contentsChange,
                         [&] { most = std::max<qsizetype>(most, v.document()->characterCount()); });
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&v, Qt::Key_Escape);
        if (readOnly)
            QTest::keyClick(&v, Qt::Key_B); // a letter types nothing here
        QInputMethodEvent nothing;
        QApplication::sendEvent(&v, &nothing);
        EXPECT_LE(most, LogView::kMostChars) << (readOnly ? "read-only" : "editable");
        QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(sameText(QApplication::clipboard()->text(), copiedForm(log)))
            << "still the whole text selected: " << (readOnly ? "read-only" : "editable");
    }
}

TEST(LogViewSelectAllEdits, TypingDeletingPastingAndCommittingOverTheWholeText) {
    const QString log = chatLog(30000);
    ASSERT_GT(log.size(), LogView::kMostChars);
    struct Case {
        const char* name;
        std::function<void(LogView&)> act;
        QString result;
        int edits = 1; // an input method's preedit takes the selection away, its commit types
    } cases[] = {
        {"a key", [](LogView& v) { QTest::keyClicks(&v, QStringLiteral("x")); }, QStringLiteral("x")},
        {"a key giving an emoji",
         [](LogView& v) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("😀"));
             QApplication::sendEvent(&v, &press);
         },
         QStringLiteral("😀")},
        {"Return", [](LogView& v) { QTest::keyClick(&v, Qt::Key_Return); }, QStringLiteral("\r\n")},
        {"Backspace", [](LogView& v) { QTest::keyClick(&v, Qt::Key_Backspace); }, QString()},
        {"Delete", [](LogView& v) { QTest::keyClick(&v, Qt::Key_Delete); }, QString()},
        {"Ctrl+Backspace", [](LogView& v) { QTest::keyClick(&v, Qt::Key_Backspace, Qt::ControlModifier); },
         QString()},
        {"Ctrl+V",
         [](LogView& v) {
             QApplication::clipboard()->setText(QStringLiteral("P\nQ"));
             QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("P\r\nQ")},
        {"the menu's Paste",
         [](LogView& v) {
             QApplication::clipboard()->setText(QStringLiteral("貼"));
             triggerMenuEntry(v, "edit-paste");
         },
         QStringLiteral("貼")},
        {"the menu's Delete", [](LogView& v) { triggerMenuEntry(v, "edit-delete"); }, QString()},
        {"an input method's commit",
         [](LogView& v) {
             QInputMethodEvent preedit(QStringLiteral("かん"), {});
             QApplication::sendEvent(&v, &preedit);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("漢"));
             QApplication::sendEvent(&v, &commit);
         },
         QStringLiteral("漢"), 2},
    };
    for (const Case& c : cases) {
        LogView v;
        v.resize(300, 300);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        v.setText(log);
        v.setFocus();
        QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
        expectWithinBounds(v, "Ctrl+A");
        QSignalSpy edits(&v, &LogView::edited);
        c.act(v);
        EXPECT_EQ(v.text(), c.result) << c.name;
        EXPECT_EQ(edits.count(), c.edits) << c.name;
        EXPECT_EQ(v.document()->toRawText(), v.displayMid(0, v.displayLength())) << c.name;
        expectWithinBounds(v, c.name);
    }
}

} // namespace
