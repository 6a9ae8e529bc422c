#include "preview/PageWrites.h"

#include <gtest/gtest.h>

using namespace parlevo;

namespace {

TEST(PageWrites, AJavaScriptStringHoldsTheTextAsItStands) {
    const struct {
        QString text;
        const char* literal;
    } cases[] = {
        {"<b>大翔</b>: \"やあ\"\\", "\"<b>大翔</b>: \\\"やあ\\\"\\\\\""},
        {"a\r\nb\n\tc", "\"a\\r\\nb\\n\\u0009c\""},
        {QString::fromUtf16(u"\u2028\u2029"), "\"\\u2028\\u2029\""},
        {QString(QChar(0xDC81)) + "x", "\"\\udc81x\""}, // a byte CP932 could not decode
        {QString::fromUtf8("😀"), "\"\\ud83d\\ude00\""},
        {"</script>", "\"</script>\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsString(c.text), QString::fromUtf8(c.literal)) << c.literal;
}

TEST(PageWrites, TheWindowAndTheHeadAreWholeLines) {
    const QString log = "head1\r\nhead2\r\nline3\r\nline4\rline5\nlast";
    const struct {
        qsizetype units;
        qsizetype window;
    } windows[] = {
        {1000, 0},
        {4, log.indexOf("last")},   // within the last line: the last line whole
        {9, log.indexOf("last")},   // "line5\nlast" less one: the next line start
        {10, log.indexOf("line5")}, // exactly a line start
        {12, log.indexOf("line5")}, // past the CR of "line4\r": not inside a line
        {13, log.indexOf("line5")},
        {15, log.indexOf("line5")}, // inside "line4": the next line start
        {16, log.indexOf("line4")},
    };
    for (const auto& w : windows)
        EXPECT_EQ(windowStart(log, w.units), w.window) << w.units;
    EXPECT_EQ(windowStart(QString("one long line\r\n"), 4), 0) << "a line longer than the window";
    EXPECT_EQ(headEnd(log, 14), log.indexOf("line3"));
    EXPECT_EQ(headEnd(log, 13), log.indexOf("head2")) << "not between CR and LF";
    EXPECT_EQ(headEnd(log, 3), 0);
    EXPECT_EQ(lineStartAt(log, log.indexOf("ine4")), log.indexOf("line4"));
    const QString pair = QString("ab") + QString::fromUtf8("😀");
    EXPECT_EQ(pieceEnd(pair, 0, 3), 2) << "not between the halves of a pair";
    EXPECT_EQ(pieceEnd(pair, 0, 4), 4);
}

} // namespace
