#include "log_view/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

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
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(v.text(), "一行目\r\n二行目\r\n");
    EXPECT_EQ(v.toPlainText(), "一行目\n二行目\n");
    v.setText(v.text());
    EXPECT_EQ(spy.count(), 1) << "setting the same text is no change";
}

TEST(LogView, ATextSetInPiecesIsTheTextSetWhole) {
    // Larger than the window, odd line ends, a CR LF cut between two pieces.
    QString line = QStringLiteral("大翔 > 行の発言です。\r\n");
    QString text;
    while (text.size() < 300000)
        text += line + (text.size() % 7 ? QString() : QStringLiteral("\r\r\n\n\u2029\u0085x\r"));
    for (const qsizetype piece : {qsizetype(1000), qsizetype(4097), text.size()}) {
        std::vector<QString> pieces;
        for (qsizetype at = 0; at < text.size(); at += piece)
            pieces.push_back(text.mid(at, piece));
        LogView whole, inPieces;
        whole.setText(text);
        QSignalSpy changes(&inPieces, &LogView::edited);
        inPieces.setTextInPieces(pieces);
        EXPECT_EQ(changes.count(), 1) << piece;
        ASSERT_EQ(inPieces.text(), text) << piece;
        EXPECT_EQ(inPieces.toPlainText(), whole.toPlainText()) << "the same window: " << piece;
        EXPECT_EQ(inPieces.length(), whole.length());
    }
    LogView small;
    small.setTextInPieces({QStringLiteral("a\r"), QStringLiteral("\nb")});
    EXPECT_EQ(small.text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(small.toPlainText(), QStringLiteral("a\nb"));
}

// What the widget shows, read back with CR LF: every CR LF pair, lone CR and lone LF is one break.
QString shownAs(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

TEST(LogView, ReplacesOnlyTheSpanThatDiffers) {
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
        QSignalSpy spy(&v, &LogView::changed);
        v.setText(QString::fromUtf8(c.after));
        EXPECT_EQ(v.text(), QString::fromUtf8(c.after)) << c.before << " -> " << c.after;
        EXPECT_EQ(widgetText(v), shownAs(QString::fromUtf8(c.after))) << c.before << " -> " << c.after;
        EXPECT_EQ(spy.count(), 1) << c.before << " -> " << c.after;
    }
}

TEST(LogView, TouchesOnlyTheChangedPartOfTheWidget) {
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
        EXPECT_LE(spy[0][2].toInt(), c.added + 1) << c.after;
    }
}

TEST(LogView, AppendAndTruncateMatchSetText) {
    LogView v;
    v.setText(QStringLiteral("a\r"));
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

TEST(LogView, EditsByHandKeepTheRestOfTheTextAsItWas) {
    LogView v;
    v.show();
    const QString nbsp(QChar(0x00A0));
    v.setText("a" + nbsp + "b\r\nsecond\r\nthird\r\n");
    v.setSelStart(8); // inside "second", before the "o"
    QTest::keyClicks(&v, QStringLiteral("X"));
    EXPECT_EQ(v.text(), "a" + nbsp + "b\r\nsecXond\r\nthird\r\n") << "no-break spaces stay";

    // A selection across lines replaced by a paste of two lines.
    QTextCursor c = v.textCursor();
    c.setPosition(1);
    c.setPosition(9, QTextCursor::KeepAnchor); // from the no-break space to "nd"
    v.setTextCursor(c);
    v.insertPlainText(QStringLiteral("1\n2"));
    EXPECT_EQ(v.text(), "a1\r\n2nd\r\nthird\r\n");
    QTest::keyClick(&v, Qt::Key_Backspace);
    QTest::keyClick(&v, Qt::Key_Backspace); // joins the lines again
    EXPECT_EQ(v.text(), "a1nd\r\nthird\r\n");
    v.moveCaretToEnd();
    QTest::keyClick(&v, Qt::Key_Backspace);
    EXPECT_EQ(v.text(), "a1nd\r\nthird");
    QTest::keyClicks(&v, QStringLiteral("!"));
    EXPECT_EQ(v.text(), "a1nd\r\nthird!");
}

TEST(LogView, ShiftEnterAndPastedSeparatorsMakeLineBreaks) {
    LogView v;
    v.show();
    v.setText(QStringLiteral("a\r\nb"));
    v.moveCaretToEnd();
    QTest::keyClick(&v, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&v, QStringLiteral("c"));
    EXPECT_EQ(v.text(), "a\r\nb\r\nc");
    QApplication::clipboard()->setText(QStringLiteral("d") + QChar(QChar::LineSeparator) + "e");
    v.paste();
    QTest::keyClicks(&v, QStringLiteral("f"));
    EXPECT_EQ(v.text(), "a\r\nb\r\ncd\r\nef");
    EXPECT_FALSE(v.document()->toRawText().contains(QChar(QChar::LineSeparator)));
}

TEST(LogView, AWordTooLongToWrapByWordsMakesTheViewWrapAnywhere) {
    // Qt wraps such a word in time that grows with the square of its length (a minute at
    // 600,000 letters): a base64 image in a log. The text itself is kept as it is.
    const QString token = QStringLiteral("iVBORw0KGgo").repeated(1000);   // 11,000 letters
    const QString japanese = QStringLiteral("あいうえお").repeated(3000); // breaks between characters
    const QString spaced = QStringLiteral("word ").repeated(5000);
    const struct {
        const char* what;
        QString text;
        bool anywhere;
    } cases[] = {
        {"ordinary lines", "<b>大翔</b>: こんにちは<br>\r\n" + spaced + "\r\n" + japanese, false},
        {"a base64 image", "<img src=\"data:image/png;base64," + token + "\">\r\n", true},
        {"a word just short enough", QString("x").repeated(8192), false},
        // Qt's line breaker keeps these runs whole, whatever they are made of.
        {"invalid bytes", QString(9000, QChar(0xDC80)), true},
        {"private-use characters", QString(9000, QChar(0xE000)), true},
        {"invalid bytes among letters", (QStringLiteral("ab") + QChar(0xDC80)).repeated(3000), true},
        {"long-vowel marks", QString(9000, QChar(0x30FC)), true},
        {"words joined by no-break spaces", (QStringLiteral("word") + QChar(0xA0)).repeated(2000), true},
        {"Korean without spaces", QStringLiteral("한").repeated(9000), true},
        {"words between line separators", (QString(5000, 'x') + QChar(QChar::LineSeparator)).repeated(4),
         false},
    };
    for (const auto& c : cases) {
        LogView v;
        v.resize(300, 200);
        v.show();
        v.setText(c.text);
        EXPECT_EQ(v.wordWrapMode() == QTextOption::WrapAnywhere, c.anywhere) << c.what;
        EXPECT_EQ(v.text(), c.text) << c.what;
    }
    LogView pasted;
    pasted.show();
    pasted.setText(QStringLiteral("a\r\n"));
    pasted.moveCaretToEnd();
    QApplication::clipboard()->setText(token);
    pasted.paste();
    EXPECT_EQ(pasted.wordWrapMode(), QTextOption::WrapAnywhere) << "a pasted token";
    EXPECT_EQ(pasted.text(), "a\r\n" + token);
}

TEST(LogView, EditByHandInATextWithLoneLineEnds) {
    LogView v;
    v.show();
    v.setText(QStringLiteral("a\rb\nc\r\nd"));
    v.moveCaretToEnd();
    QTest::keyClicks(&v, QStringLiteral("e"));
    // The widget shows every kind of line end as one break; an edit by hand changes none of them.
    EXPECT_EQ(v.text(), "a\rb\nc\r\nde");
}

// An index moved off the middle of a CR LF pair (where the program never cuts).
qsizetype outsidePair(const QString& t, qsizetype i) {
    i = std::max<qsizetype>(i, 0);
    return i > 0 && i < t.size() && t[i - 1] == QLatin1Char('\r') && t[i] == QLatin1Char('\n') ? i - 1 : i;
}

// Random edits by hand mixed with the program's own changes: the kept text always reads as
// the widget's text with CR LF line breaks.
TEST(LogView, KeptTextFollowsRandomEdits) {
    LogView v;
    v.show();
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n + 1)); };
    const QString pieces[] = {"a", "日本", "\n", "x\ny", "\n\n", QString(QChar(0x00A0)), "%T"};
    v.setText(QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    // A copy kept only from what edited() reports must equal the view's text after every step.
    QString shadow = v.text();
    int edits = 0, changes = 0;
    QObject::connect(&v, &LogView::edited, [&](qsizetype at, qsizetype removed, qsizetype added) {
        ++edits;
        shadow.replace(at, removed, v.text().mid(at, added));
    });
    QObject::connect(&v, &LogView::changed, [&] { ++changes; });
    for (int step = 0; step < 400; ++step) {
        const int docLength = v.document()->characterCount() - 1;
        QTextCursor c(v.document());
        switch (rng() % 6) {
        case 0:
        case 1: // typing or pasting at a random place
            c.setPosition(pick(docLength));
            c.insertText(pieces[rng() % std::size(pieces)]);
            break;
        case 2: { // deleting a random span
            const int from = pick(docLength);
            c.setPosition(from);
            c.setPosition(std::min(docLength, from + pick(4)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        }
        case 3:
            v.append(QStringLiteral("line\r\n"));
            break;
        case 4:
            v.truncate(outsidePair(v.text(), v.length() - pick(5)));
            break;
        default: {
            QString t = v.text();
            t.insert(outsidePair(t, pick(static_cast<int>(t.size()))), QStringLiteral("P\r\n"));
            v.setText(t);
        }
        }
        ASSERT_EQ(v.text(), shownAs(v.text())) << "step " << step;
        QString widget = v.document()->toRawText();
        widget.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        ASSERT_EQ(v.text(), widget) << "step " << step;
        ASSERT_EQ(shadow, v.text()) << "step " << step;
        ASSERT_EQ(edits, changes) << "step " << step;
    }
}

TEST(LogView, CaretAndFontSize) {
    LogView v;
    v.setText(QStringLiteral("ab\r\ncd"));
    v.setSelStart(4); // before "c"
    EXPECT_EQ(v.textCursor().position(), 3);
    v.setSelStart(99);
    EXPECT_EQ(v.textCursor().position(), 5);
    v.setFontSize(12);
    EXPECT_DOUBLE_EQ(v.fontSize(), 12);
    v.setFontSize(0); // not a size: ignored
    EXPECT_DOUBLE_EQ(v.fontSize(), 12);
}

} // namespace
