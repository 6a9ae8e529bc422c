/*
 * Checks that LogView returns the exact text it was given, line breaks included, while its
 * document shows each break as one character. The tests change a view through setText, append,
 * truncate or key presses, then compare text() with toPlainText(). Signal spies count how often a
 * change is announced and how much of the document it touched. Positions therefore come in two
 * scales, one counting CR and LF separately and one counting a break once.
 */
#include "toolkit/widgets/LogView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

QString widgetText(const LogView& v) {
    QString t = v.toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

TEST(LogView, SetTextKeepsCrLfAndEmitsOnceSynchronously) {
    LogView v;
    QSignalSpy spy(&v, &LogView::changed);
    v.setText(QStringLiteral("一行目\r\n二行目\r\n"));
    // No event loop has run since setText, so a queued signal would still be missing here.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(v.text(), "一行目\r\n二行目\r\n");
    EXPECT_EQ(v.toPlainText(), "一行目\n二行目\n");
    v.setText(v.text());
    EXPECT_EQ(spy.count(), 1) << "setting the same text is no change";
}

// What the widget shows, read back with CR LF: every CR LF pair, lone CR and lone LF is one break.
QString shownAs(QString text) {
    // Pairs go first: "a\r\nb" becomes "a\nb" and ends as "a\r\nb". Were lone CRs replaced first,
    // the pair would turn into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

TEST(LogView, ReplacesOnlyTheSpanThatDiffers) {
    // Several pairs cut through a CR LF. From "a\r" to "a\r\nb" the new LF joins a CR already
    // there, so the widget keeps its one break and gains only "b". From "a\r\nb" to "a\rb" the
    // widget looks the same, yet the text differs and one signal is still expected.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\nc\r\n"},
        {"a\r\nb\r\nc\r\n", "a\r\n"},
        {"a\r\nb", "a\r\nxb"},
        {"a\r", "a\r\nb"},
        {"a\r\nb", "a\rb"},
        {"x\r\n\r\n\r\n", "x"},
        {"", "\r\n"},
        {"abc", ""},
        {"a\r\n\r\nb", "a\r\nb"},
        {"a\nb\r\nc", "a\nb\r\nc\r\nd"},
        {"head\r\nmid\r\ntail", "head\r\nNEW\r\nmid\r\ntail"},
    };
    for (const auto& c : cases) {
        LogView v;
        v.setText(QString::fromUtf8(c.before));
        // Made after the first setText, so it counts the second change alone.
        QSignalSpy spy(&v, &LogView::changed);
        v.setText(QString::fromUtf8(c.after));
        EXPECT_EQ(v.text(), QString::fromUtf8(c.after)) << c.before << " -> " << c.after;
        EXPECT_EQ(widgetText(v), shownAs(QString::fromUtf8(c.after))) << c.before << " -> " << c.after;
        EXPECT_EQ(spy.count(), 1) << c.before << " -> " << c.after;
    }
}

TEST(LogView, TouchesOnlyTheChangedPartOfTheWidget) {
    // In the first case the widget holds "head\nmid\ntail". The new line goes in at 5, after four
    // letters and one break, and "NEW\n" adds 4 characters.
    struct Case {
        const char* before;
        const char* after;
        int position, removed, added; // in the widget's characters
    } cases[] = {
        {"head\r\nmid\r\ntail", "head\r\nNEW\r\nmid\r\ntail", 5, 0, 4},
        {"a\r\nb\r\nc\r\n", "a\r\nb\r\n", 4, 2, 0},
        {"a\r\nb\r\n", "a\r\nb\r\nline\r\n", 4, 0, 5},
    };
    for (const auto& c : cases) {
        LogView v;
        v.setText(QString::fromUtf8(c.before));
        QSignalSpy spy(v.document(), &QTextDocument::contentsChange);
        v.setText(QString::fromUtf8(c.after));
        ASSERT_EQ(spy.count(), 1) << c.after;
        EXPECT_EQ(spy[0][0].toInt(), c.position) << c.after;
        // Qt reports an insertion at the end as one character more on both sides.
        EXPECT_EQ(spy[0][2].toInt() - spy[0][1].toInt(), c.added - c.removed) << c.after;
        // Rules out a full rewrite, which would give the right text too: the first case allows 5
        // added characters, while the whole new text has 17.
        EXPECT_LE(spy[0][2].toInt(), c.added + 1) << c.after;
    }
}

TEST(LogView, AppendAndTruncateMatchSetText) {
    LogView v;
    v.setText(QStringLiteral("a\r"));
    // The LF completes the CR from the call before, so the widget must not gain a second break.
    v.append(QStringLiteral("\nb\r\n"));
    EXPECT_EQ(v.text(), "a\r\nb\r\n");
    EXPECT_EQ(v.toPlainText(), "a\nb\n");
    v.truncate(2); // between CR and LF
    EXPECT_EQ(v.text(), "a\r");
    EXPECT_EQ(v.toPlainText(), "a\n");
    v.truncate(0);
    EXPECT_EQ(v.text(), "");
    EXPECT_EQ(v.toPlainText(), "");
}

TEST(LogView, EditByHandUpdatesTheTextAndEmits) {
    LogView v;
    v.show();
    v.setText(QStringLiteral("abc\r\n"));
    v.moveCaretToEnd();
    QSignalSpy spy(&v, &LogView::changed);
    QTest::keyClicks(&v, QStringLiteral("xy"));
    EXPECT_EQ(v.text(), "abc\r\nxy");
    EXPECT_EQ(spy.count(), 2);
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(v.text(), "abc\r\nxy\r\n");
    // The widget's own undo is off: the chat window has its own.
    QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(v.text(), "abc\r\nxy\r\n");
}

TEST(LogView, CaretAndFontSize) {
    LogView v;
    v.setText(QStringLiteral("ab\r\ncd"));
    // Offset 4 counts a, b, CR and LF; the widget counts the break once, hence 3.
    v.setSelStart(4); // before "c"
    EXPECT_EQ(v.textCursor().position(), 3);
    // An offset past the end stops at the end, 5 in the widget's "ab\ncd".
    v.setSelStart(99);
    EXPECT_EQ(v.textCursor().position(), 5);
    v.setFontSize(12);
    EXPECT_DOUBLE_EQ(v.fontSize(), 12);
    v.setFontSize(0); // not a size: ignored
    EXPECT_DOUBLE_EQ(v.fontSize(), 12);
}

} // namespace
