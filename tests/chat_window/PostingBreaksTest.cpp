// The input line posts what it shows: pasted line breaks become spaces, and no paste is cut short.
#include "tests/chat_window/ChatTestSupport.h"

#include <QApplication>
#include <QClipboard>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using PostingBreaks = ChatTest;

// Goes through the clipboard and Ctrl+V, because setText() would pass by the paste handling under
// test.
void pasteInto(QLineEdit* line, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(PostingBreaks, EachPastedLineBreakIsPostedAsOneSpace) {
    // CR LF counts as one break, any other CR or LF as one of its own. So "a\r\r\nb" is CR and
    // then CR LF, two spaces, and "a\n\rb" is two as well. A break at the end also leaves its
    // space.
    struct Case {
        QString pasted;
        QString posted;
    } cases[] = {
        {"first\nsecond", "first second"},
        {"first\rsecond", "first second"},
        {"first\r\nsecond", "first second"},
        {"a\n\nb", "a  b"},
        {"a\r\r\nb", "a  b"},
        {"a\n\rb", "a  b"},
        {"a" + QString(QChar(0x2028)) + "b", "a b"},
        {"a" + QString(QChar(0x2029)) + "b", "a b"},
        {"end\r\n", "end "},
    };
    open();
    // With this template the log line is just the words, without speaker or time, so it can be
    // compared directly.
    state().Room.CommentTemplate = QStringLiteral("%Q");
    select(0);
    for (const auto& c : cases) {
        const QString before = log();
        pasteInto(text2(), c.pasted);
        QTest::keyClick(text2(), Qt::Key_Return);
        EXPECT_EQ(log(), before + c.posted + NL) << c.pasted.toStdString();
        EXPECT_EQ(text2()->text(), "");
        ctrlZ(text2()); // undo gives back the words as they were shown and posted
        EXPECT_EQ(log(), before);
        EXPECT_EQ(text2()->text(), c.posted);
        // Undo put the words back in the line; the next paste would be added to them.
        text2()->clear();
    }
}

TEST_F(PostingBreaks, ALongPasteIsPostedWhole) {
    open();
    state().Room.CommentTemplate = QStringLiteral("%Q");
    select(0);
    const QString words = QString(40000, QLatin1Char('w')) + QStringLiteral("end");
    pasteInto(text2(), words);
    ASSERT_EQ(text2()->text().size(), 40003);
    const qsizetype before = text1()->length();
    QTest::keyClick(text2(), Qt::Key_Return);
    // 40000 + 3 characters and the two of the line end, CR LF.
    EXPECT_EQ(text1()->length(), before + 40005);
    EXPECT_TRUE(text1()->endsWith(QStringLiteral("wend\r\n")));
}

} // namespace
