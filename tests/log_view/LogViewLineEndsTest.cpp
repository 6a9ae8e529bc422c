// The cases of odd line ends the log view once got wrong: each keeps its bytes through a post,
// an undo and a key typed far from it or next to it.
#include "log_view/LogView.h"

#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

TEST(LogViewLineEnds, PostUndoAndAKeyKeepEveryByte) {
    struct Case {
        QString log;
        qsizetype at; // where the key goes, an index of the text
        QString after;
        int blocks; // line breaks the widget shows, plus one
    } cases[] = {
        {"A\r\r\nB\r\n", 0, "xA\r\r\nB\r\n", 4},
        {"A\r\r\nB\r\n", 2, "A\rx\r\nB\r\n", 4},
        {"a\nb\nc\n", 0, "xa\nb\nc\n", 4},
        {"a\nb\nc\n", 4, "a\nb\nxc\n", 4},
        {"a\rb\rc", 5, "a\rb\rcx", 3},
        {"a\n\rb", 2, "a\nx\rb", 3},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c", 0,
         QString("xa") + QChar(0x2028) + "b" + QChar(0x2029) + "c", 2},
        {QString("a") + QChar(0x0085) + "b", 2, QString("a") + QChar(0x0085) + "xb", 2},
        {QString("a") + QChar(0) + QChar(0xDC80) + "\r\nb", 3,
         QString("a") + QChar(0) + QChar(0xDC80) + "x\r\nb", 2},
        {QString("a") + QChar(0xFDD0) + "b" + QChar(0xFDD1), 1,
         QString("ax") + QChar(0xFDD0) + "b" + QChar(0xFDD1), 3},
    };
    for (const auto& c : cases) {
        LogView v;
        v.show();
        v.setText(c.log);
        EXPECT_EQ(v.document()->blockCount(), c.blocks) << c.after.toStdString();
        const qsizetype before = v.length();
        v.append(QStringLiteral("post\r\n"));
        v.truncate(before); // the undo of the post
        ASSERT_EQ(v.text(), c.log);
        v.setSelStart(c.at);
        QTest::keyClicks(&v, QStringLiteral("x"));
        EXPECT_EQ(v.text(), c.after) << c.after.toStdString();
        EXPECT_EQ(v.document()->blockCount(), c.blocks) << c.after.toStdString();
    }
}

TEST(LogViewLineEnds, PositionsInsideASurrogatePairMoveToItsStart) {
    const QString face = QString::fromUtf8("😀");
    LogView v;
    v.setText("a" + face + "b");
    v.setSelStart(2); // between the two halves
    EXPECT_EQ(v.textCursor().position(), 1);
    v.setSelStart(3);
    EXPECT_EQ(v.textCursor().position(), 3);
    v.truncate(2);
    EXPECT_EQ(v.text(), "a");
}

TEST(LogViewLineEnds, ACaretInsideALineEndGoesBeforeIt) {
    LogView v;
    v.setText(QStringLiteral("ab\r\ncd"));
    v.setSelStart(3); // between CR and LF
    EXPECT_EQ(v.textCursor().position(), 2);
    v.truncate(3); // the CR stays, now a line end of its own
    EXPECT_EQ(v.text(), "ab\r");
    EXPECT_EQ(v.document()->blockCount(), 2);
    v.append(QStringLiteral("\nx")); // and pairs with an LF that follows
    EXPECT_EQ(v.text(), "ab\r\nx");
    EXPECT_EQ(v.document()->blockCount(), 2);
    EXPECT_EQ(v.keptSnapshot().keptIndex(3), 4);
}

// The pieces handed to another thread give the text as it was when they were taken, every line
// end as it came, whatever the view does after.
TEST(LogViewLineEnds, ThePiecesTakenKeepTheTextOfTheirMoment) {
    QString text;
    const QString ends[] = {"\r\n",
                            "\r",
                            "\n",
                            QString(QChar(0x2029)),
                            QString(QChar(0x0085)),
                            QString(QChar(0xFDD0)),
                            QString(QChar(0xFDD1))};
    for (int i = 0; i < 3000; ++i) // many chunks
        text += QStringLiteral("行 %1").arg(i) + ends[i % 7];
    text += QString(20000, QLatin1Char('y')); // and chunks without a line end
    LogView v;
    v.setText(text);
    const KeptText::Pieces pieces = v.keptPieces();
    v.setSelStart(5);
    QTest::keyClicks(&v, QStringLiteral("z"));
    v.truncate(100);
    v.append(QStringLiteral("\rw"));
    QString joined;
    int count = 0;
    pieces.forEach([&](QStringView piece) {
        joined += piece;
        ++count;
    });
    EXPECT_EQ(pieces.length(), text.size());
    EXPECT_EQ(joined, text);
    EXPECT_GT(count, 1);
}

} // namespace
