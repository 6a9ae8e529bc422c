/*
 * Checks, with no page or engine, the text functions that decide what is written to the page:
 * quoting a log as a JavaScript string, choosing where the window, the head and the pieces start
 * and end, counting line ends and escaping plain text. Positions are offsets in UTF-16 units. The
 * cuts tested here keep CR LF and surrogate pairs whole, and fall inside a line only where that
 * line is very long.
 */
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
    // The text is 37 units long and its lines start at 0, 7, 14, 21, 27 and 33, with all three
    // kinds of line end. A window of 9 units begins at 28, inside "line5", and moves on to 33; one
    // of 16 begins at 21, already a line start, and stays.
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
    // 15 units less 4 is 11. No line starts after that point, and moving on to the end would leave
    // the window empty, so the cut stays inside the line.
    EXPECT_EQ(windowStart(QString("one long line\r\n"), 4), 11)
        << "a cut inside a line longer than the window";
    EXPECT_EQ(headEnd(log, 14), log.indexOf("line3"));
    // Unit 12 is the CR and 13 the LF, so a head of 13 units would part them and falls back to 7.
    // The head rounds down where the window's start rounds up.
    EXPECT_EQ(headEnd(log, 13), log.indexOf("head2")) << "not between CR and LF";
    EXPECT_EQ(headEnd(log, 3), 0);
    EXPECT_EQ(lineStartAt(log, log.indexOf("ine4")), log.indexOf("line4"));
    const QString pair = QString("ab") + QString::fromUtf8("😀");
    EXPECT_EQ(pieceEnd(pair, 0, 3), 2) << "not between the halves of a pair";
    EXPECT_EQ(pieceEnd(pair, 0, 4), 4);
    EXPECT_EQ(pieceEnd(QString("ab\r\ncd"), 0, 3), 2) << "not between CR and LF";
    EXPECT_EQ(pieceEnd(QString("ab\r\ncd"), 0, 4), 4);
}

TEST(PageWrites, AWindowInsideALongLineIsCutOutsideTagsAndPairs) {
    // Both texts are one line longer than kLongLine on the side where the cut falls; otherwise the
    // snap would take the whole line and the tag or the pair would not matter.
    const QString tags = "<b>長い</b>行 " + QString("x").repeated(kLongLine * 2) + "<b>長い</b>行の言葉";
    const qsizetype inTag = tags.lastIndexOf("</b>") + 2;
    const qsizetype afterTag = tags.lastIndexOf("</b>") + 4;
    const QString pair = QString("y").repeated(kLongLine * 2) + QString::fromUtf8("😀") + "z";
    const struct {
        QString text;
        qsizetype at;
        qsizetype start; // snapStart
    } cases[] = {
        {tags, inTag, afterTag},                      // inside "</b>": after it
        {tags, afterTag, afterTag},                   // between tags
        {tags, 3, 0},                                 // near the line's start: the line whole
        {pair, kLongLine * 2 + 1, kLongLine * 2 + 2}, // between the halves of a pair
        {"short\r\nline two", 10, 7},                 // a short line: its start
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapStart(c.text, c.at), c.start) << c.at;
    const QString lines = "one\r\ntwo\rthree\nfour";
    EXPECT_EQ(snapEnd(lines, 1), 5) << "after the line end";
    EXPECT_EQ(snapEnd(lines, 5), 5);
    EXPECT_EQ(snapEnd(lines, 6), 9);
    // A position past the end gives the text's size, 19.
    EXPECT_EQ(snapEnd(lines, 20), lines.size());
    EXPECT_EQ(snapEnd(tags, inTag), tags.size()) << "the line's end near: the line whole";
    const QString longer = tags + QString("x").repeated(kLongLine * 2);
    EXPECT_EQ(snapEnd(longer, inTag), afterTag) << "a cut at the end too";
    EXPECT_EQ(lineEndsIn(lines, 0, lines.size()), 3);
    EXPECT_EQ(lineEndsIn(lines, 3, lines.size()), 3) << "CR LF is one";
    EXPECT_EQ(lineEndsIn(lines, 0, 4), 0) << "a CR whose LF lies past the span";
    // Together with the next check: the spans 0 to 4 and 4 to 9 part a CR LF, the first counts 0
    // and the second 2, so the sum over adjoining spans counts that line end once.
    EXPECT_EQ(lineEndsIn(lines, 4, 9), 2) << "the LF of a CR LF before the span, a CR alone";
    EXPECT_EQ(lineEndsIn(QString("a\nb\nc"), 0, 5), 2);
    // The last 2 * kLongLine units begin among the z's. Going on to the next line start would
    // leave only "last" in the window.
    const QString longLast = "head\r\n" + QString("z").repeated(kLongLine * 3) + "\r\nlast\r\n";
    EXPECT_EQ(windowStart(longLast, kLongLine * 2), longLast.size() - kLongLine * 2)
        << "inside a long line: a cut, not the next line alone";
    EXPECT_EQ(textAsHtml(QString("<b>1 < 2 & 3</b>")), "&lt;b&gt;1 &lt; 2 &amp; 3&lt;/b&gt;");
}

} // namespace
