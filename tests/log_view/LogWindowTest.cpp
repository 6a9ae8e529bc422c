// The log view's window without the widget: edges, what a jump or a step takes in, what stays of
// an outgrown document, the remembered selection and how edits move it, at sizes past every bound.
#include "log_view/LogWindow.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

using namespace parlevo;
using Span = LogWindow::Span;
using Selection = LogWindow::Selection;
using Place = LogWindow::EditPlace;

namespace parlevo {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LogWindow and outside the anonymous one. The brackets show that the end is left out.
void PrintTo(const LogWindow::Span& s, std::ostream* os) {
    *os << "[" << s.start << ", " << s.end << ")";
}
// Anchor and caret are printed apart instead of as a span, because the caret may stand before the
// anchor and several cases depend on that direction.
void PrintTo(const LogWindow::Selection& s, std::ostream* os) {
    *os << "anchor " << s.anchor << " caret " << s.caret;
}
} // namespace parlevo

namespace {

QString repeated(const QString& piece, qsizetype count) {
    QString t;
    t.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        t += piece;
    return t;
}

// 100,000 lines of nine characters and CR LF: line n starts at display position 10 n.
QString tenPerLine() {
    QString t;
    // Each line takes 11 characters as kept, nine and CR LF, so 100,000 of them fill exactly this
    // much. In display positions CR LF counts as one, which gives the ten per line that the cases
    // below reckon with.
    t.reserve(1100000);
    // The number is padded to five digits so that every line has nine characters; without the
    // padding the positions in the tests below would not be multiples of ten.
    for (int line = 0; line < 100000; ++line)
        t += QStringLiteral("line%1\r\n").arg(line, 5, 10, QLatin1Char('0'));
    return t;
}

// A start edge follows a separator, while an end edge stands on one. With lines of "abcd" (five
// display positions each), 12 characters back from 500 is 488, which moves back to the line start
// at 485; 12 forward from 0 lies in the line that starts at 10, which moves on to its separator at
// 14.
TEST(LogWindow, EdgesFallAtLineBoundariesOrAtCharacterCutsInsideLongLines) {
    // The surrogate and mark cases rest on this being even: after one leading character each pair
    // begins at an odd position, so a cut at this position would fall inside a pair and moves back
    // by one.
    const qsizetype cut = LogWindow::kLongLine;
    struct Case {
        const char* name;
        QString text;
        qsizetype pos, chars, lines;
        qsizetype before, after;
    } cases[] = {
        {"the line's own edges", "a\r\nbb\r\nccc", 6, 0, 0, 5, 8},
        {"a lone CR and LF each end a line", "a\rbb\nccc", 3, 0, 0, 2, 4},
        {"a line separator ends a line", QStringLiteral("ab") + QChar(0x2028) + QStringLiteral("cd"), 4, 0, 0,
         3, 5},
        {"enough characters before", repeated(QStringLiteral("abcd\r\n"), 100), 500, 12, 0, 485, 500},
        {"enough lines before", repeated(QStringLiteral("abcd\r\n"), 100), 500, 0, 2, 490, 500},
        {"enough characters after", repeated(QStringLiteral("abcd\r\n"), 100), 0, 12, 0, 0, 14},
        {"a long line is cut kLongLine in", QString(10000, QLatin1Char('x')), 10000, 0, 0, 10000 - cut,
         10000},
        {"and from its start", QString(10000, QLatin1Char('x')), 0, 0, 0, 0, cut},
        {"a cut never parts a surrogate pair",
         QStringLiteral("a") + repeated(QStringLiteral("\U0001F600"), 5000), 0, 0, 0, 0, cut - 1},
        {"nor a letter from its mark", QStringLiteral("x") + repeated(QStringLiteral("e\u0301"), 5000), 0, 0,
         0, 0, cut - 1},
    };
    for (const Case& c : cases) {
        const KeptText text = KeptText::fromKept(c.text);
        const LogWindow w(text);
        // Both directions are asked from the same position with the same sizes, so a row about one
        // direction also pins the other: at the text's end, edgeAfter has nowhere to go and
        // returns the position itself.
        EXPECT_EQ(w.edgeBefore(c.pos, c.chars, c.lines), c.before) << c.name;
        EXPECT_EQ(w.edgeAfter(c.pos, c.chars, c.lines), c.after) << c.name;
    }
}

TEST(LogWindow, TheEndAJumpAndAStepTakeWholeLinesWithinTheirSizes) {
    const KeptText text = KeptText::fromKept(tenPerLine());
    // The spans below are written as plain numbers that hold only at this length, so a wrong
    // length stops the test here.
    ASSERT_EQ(text.displayLength(), 1000000);
    LogWindow w(text);
    // 1,000,000 less 32,768 is 967,232, inside a line; the start goes back to 967,230, so the
    // window holds 32,770 characters.
    const Span end = w.ofEnd();
    EXPECT_EQ(end, (Span{1000000 - 32770, 1000000})) << "32,768 characters, whole lines";
    w.setSpan(end);
    struct Case {
        const char* name;
        qsizetype from, to;
        Span expected;
    } cases[] = {
        {"held: as it is", end.start + 5, end.start + 50, end},
        {"near above: grown to the line", end.start - 95, end.start - 95, {end.start - 100, end.end}},
        {"near below the start, a span across it",
         end.start - 8000,
         end.start + 10,
         {end.start - 8000, end.end}},
        {"far: a window around it", 500005, 500005, {483620, 516389}},
        {"far, a span: around both ends", 500005, 500205, {483620, 516589}},
    };
    // A far jump takes 16,384 characters on each side and rounds outwards: 500,005 gives 483,621,
    // moved back to 483,620, and 516,389, which is already a separator. A near one keeps the
    // window's end and moves only its start: 95 above the start becomes 100, the beginning of that
    // line.
    for (const Case& c : cases)
        EXPECT_EQ(w.reaching(c.from, c.to), c.expected) << c.name;
    EXPECT_EQ(w.stepAbove(), (Span{end.start - 100000, end.end})) << "10,000 lines above";
    // 32,769 is the separator of a line, as an end edge must be. The step adds 10,000 lines of ten
    // characters and so lands on a separator again, at 132,769.
    w.setSpan({0, 32769});
    EXPECT_EQ(w.stepBelow(), (Span{0, 32769 + 100000})) << "10,000 lines below";
}

// What is kept is the screen with 32,768 characters on either side, rounded to lines: 500,000
// leads to 467,230 and 500,500 to 533,269. A selection that meets the screen widens this if it is
// small enough; one that is left outside or is too large is remembered instead, so that it is not
// lost when the document shrinks.
TEST(LogWindow, AnOutgrownDocumentKeepsTheScreenAndASelectionThatMeetsItAndRemembersTheRest) {
    const KeptText text = KeptText::fromKept(tenPerLine());
    const Span screen{500000, 500500};
    const Span aroundScreen{500000 - 32770, 500500 + 32769};
    struct Case {
        const char* name;
        Selection selection;
        qsizetype selectedLines;
        std::optional<Span> screen;
        std::optional<Selection> rememberedBefore;
        Span kept;
        std::optional<Selection> remembered;
    } cases[] = {
        {"a caret on screen", {500100, 500100}, 0, screen, {}, aroundScreen, {}},
        {"a caret far above", {100, 100}, 0, screen, {}, aroundScreen, Selection{100, 100}},
        {"a selection from above to the screen",
         {400000, 500200},
         10020,
         screen,
         {},
         {400000 - 32770, 500500 + 32769},
         {}},
        {"a selection of the whole text",
         {0, 1000000},
         100000,
         screen,
         {},
         aroundScreen,
         Selection{0, 1000000}},
        {"a selection of more lines than half the bounds",
         {499000, 500200},
         LogWindow::kMostLines / 2 + 1,
         screen,
         {},
         aroundScreen,
         Selection{499000, 500200}},
        {"one remembered already stays as it was",
         {500000, 500000},
         0,
         screen,
         Selection{7, 3},
         aroundScreen,
         Selection{7, 3}},
        {"not shown: around the selection", {700000, 700010}, 1, {}, {}, {700000 - 32770, 732779}, {}},
        {"not shown, the whole text: around its caret",
         {0, 1000000},
         100000,
         {},
         {},
         {1000000 - 32770, 1000000},
         Selection{0, 1000000}},
    };
    for (const Case& c : cases) {
        LogWindow w(text);
        // The document is taken to hold the whole text, so there is something to cut down in every
        // case.
        w.setSpan({0, 1000000});
        // Must come before bounded(), which keeps a selection remembered earlier and does not put
        // the document's current one in its place.
        if (c.rememberedBefore)
            w.remember(*c.rememberedBefore);
        // The number of selected lines is taken as given, not counted from the text: 499,000 to
        // 500,200 covers only about 120 lines here, yet the count passed with it makes it too
        // large to keep.
        EXPECT_EQ(w.bounded(c.selection, c.selectedLines, c.screen), c.kept) << c.name;
        // Read after bounded(), since that call is what decides whether the selection is
        // remembered.
        EXPECT_EQ(w.remembered(), c.remembered) << c.name;
    }
}

// A position after the edit shifts by the characters added less those removed; one inside the
// replaced span goes to the end of what replaced it. Replacing 90 to 150 with 4 characters takes
// an anchor at 100 to 94 and a caret at 200 to 144. Text typed exactly at a position pushes it on,
// but a position where a replaced span begins stays, as in the last row.
TEST(LogWindow, EditsMoveTheRememberedSelectionWithTheTextAndAWindowAfterThem) {
    const KeptText text = KeptText::fromKept(tenPerLine());
    struct Case {
        const char* name;
        Selection remembered;
        qsizetype from, to, added;
        Selection expected;
    } cases[] = {
        {"typed before it", {100, 200}, 50, 50, 3, {103, 203}},
        {"removed before it", {100, 200}, 10, 20, 0, {90, 190}},
        {"typed at its caret: the caret after", {100, 200}, 200, 200, 5, {100, 205}},
        {"typed at its anchor: the anchor after", {100, 200}, 100, 100, 2, {102, 202}},
        {"a span over its anchor: the anchor to its end", {100, 200}, 90, 150, 4, {94, 144}},
        {"a span over all of it", {200, 100}, 50, 250, 1, {51, 51}},
        {"after it", {100, 200}, 300, 310, 1, {100, 200}},
        {"the whole text replaced", {0, 1000000}, 0, 1000000, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        LogWindow w(text);
        w.setSpan({500000, 532769});
        w.remember(c.remembered);
        // The text itself is not changed here: edited() is told the span and the number of
        // characters added, and the moves follow from these numbers alone.
        w.edited(c.from, c.to, c.added);
        EXPECT_EQ(w.remembered(), c.expected) << c.name;
        // A window after the edit moves with the text; one the edit reaches stays for the view to change.
        const qsizetype shift = c.to < 500000 ? c.added - (c.to - c.from) : 0;
        // The first row adds 3 characters before the window, which moves to 500,003 and 532,772;
        // the row that removes ten moves it back by ten.
        EXPECT_EQ(w.span(), (Span{500000 + shift, 532769 + shift})) << c.name;
    }
    LogWindow w(text);
    w.setSpan({500000, 532769});
    // Ten characters go from inside the window, yet its end stays at 532,769 and not 532,759.
    w.edited(500100, 500110, 0);
    EXPECT_EQ(w.span(), (Span{500000, 532769})) << "inside: the view moves the document's end itself";
    EXPECT_FALSE(w.remembered()) << "nothing remembered, nothing made up";
}

TEST(LogWindow, AnEditFallsBeforeAfterFarFromOrTouchingTheWindow) {
    const KeptText text = KeptText::fromKept(tenPerLine());
    struct Case {
        const char* name;
        Span window;
        qsizetype from, to, added, lines;
        Place expected;
        // Last and with a default, so that rows without a line of notable length can leave it out.
        qsizetype longestLine = 0;
    } cases[] = {
        {"before it", {483620, 516389}, 10, 20, 1, 0, Place::BeforeWindow},
        {"after it", {483620, 516389}, 600000, 600010, 3, 0, Place::AfterWindow},
        {"inside it", {483620, 516389}, 500000, 500010, 3, 1, Place::Touches},
        {"across its start, near", {483620, 516389}, 483000, 483700, 0, 0, Place::Touches},
        {"from far above into it", {483620, 516389}, 400000, 490000, 0, 0, Place::Far},
        {"from the text's start to the window's", {483620, 516389}, 10, 483620, 0, 0, Place::Far},
        {"a post, the window elsewhere", {483620, 516389}, 1000000, 1000000, 5, 1, Place::Reset},
        {"a post, the window at the end", {967230, 1000000}, 1000000, 1000000, 5, 1, Place::Touches},
        {"more characters than a window",
         {483620, 516389},
         500000,
         500000,
         LogWindow::kWindowChars + 1,
         0,
         Place::Reset},
        {"more lines than a window",
         {483620, 516389},
         500000,
         500000,
         30000,
         LogWindow::kWindowLines + 1,
         Place::Reset},
        {"a line longer than kLongLine inside it: put anew around it",
         {483620, 516389},
         500000,
         500000,
         5000,
         0,
         Place::Far,
         5000},
        {"a post of such a line: the end shown",
         {967230, 1000000},
         1000000,
         1000000,
         5001,
         1,
         Place::Reset,
         5000},
        {"a line of kLongLine goes in", {483620, 516389}, 500000, 500000, 4096, 0, Place::Touches, 4096},
    };
    for (const Case& c : cases) {
        // The length passed is the one before the edit, so a post at the end has from equal to it.
        // Far depends on distance: an edit starting 620 characters above the window still touches
        // it, one starting 83,620 above does not. The limit on line length is inclusive: a line of
        // 4,096 goes in, one of 5,000 does not.
        LogWindow w(text);
        w.setSpan(c.window);
        EXPECT_EQ(w.placeOf(c.from, c.to, c.added, c.lines, text.displayLength(), c.longestLine), c.expected)
            << c.name;
    }
}

TEST(LogWindow, TheRememberedSelectionShowsAsThePartTheDocumentHolds) {
    const KeptText text = KeptText::fromKept(tenPerLine());
    struct Case {
        Selection remembered;
        std::pair<qsizetype, qsizetype> shown;
    } cases[] = {
        {{0, 1000000}, {0, 100}}, {{150, 50}, {50, 0}}, {{300, 400}, {100, 100}}, {{120, 130}, {20, 30}}};
    for (const Case& c : cases) {
        LogWindow w(text);
        // With the window starting at 100, shown positions are the remembered ones less 100, held
        // between 0 and 100. The caret and anchor keep their order: 150 and 50 become 50 and 0. A
        // selection wholly below the window collapses to 100 and 100.
        w.setSpan({100, 200});
        w.remember(c.remembered);
        EXPECT_EQ(w.shownPart(), c.shown) << c.remembered.anchor << " " << c.remembered.caret;
        // True for a selection that is not empty, even when the window holds all of it, as with
        // 120 to 130.
        EXPECT_EQ(w.selectionAway(), c.remembered.anchor != c.remembered.caret);
    }
}

// Past every bound: 5 M characters in 200,000 lines and a line of 300,000 characters; each answer
// is about the window, not the text.
TEST(LogWindow, AtFiveMillionCharactersEveryAnswerStaysWithinTheBounds) {
    QString log = repeated(QStringLiteral("大翔 > 行の発言です。あいうえお ABC xyz(01/04)\r\n"), 120000);
    // An index into the text as kept, where CR LF counts as two; it has to go through
    // displayPosition() before it is compared with a span.
    const qsizetype longAt = log.size();
    log += QString(300000, QChar(0x3042)) + QStringLiteral("\r\n");
    log += repeated(QStringLiteral("x\r\n"), 80000);
    const KeptText text = KeptText::fromKept(log);
    ASSERT_GT(text.displayLength(), 4000000);
    LogWindow w(text);
    const Span end = w.ofEnd();
    EXPECT_EQ(end.end, text.displayLength());
    EXPECT_LE(end.end - end.start, LogWindow::kWindowChars + 100);
    w.setSpan(end);
    for (int i = 0; i < 12; ++i) {
        const Span above = w.stepAbove();
        // The start has to move at every step, or scrolling up would stick. The extra kLongLine
        // leaves room for rounding to a line or a cut.
        EXPECT_LT(above.start, w.start());
        EXPECT_LE(w.start() - above.start, LogWindow::kStepChars + LogWindow::kLongLine);
        w.setSpan(above);
    }
    // In the long line: a window around its middle is cut inside it, within kLongLine or so.
    const qsizetype middle = text.displayPosition(longAt + 150000);
    // No line end lies within reach on either side, so both edges fall back to a cut kLongLine
    // away. The line repeats a character of one unit, so no cut is moved and the distances are
    // exact.
    const Span around = w.around(middle);
    EXPECT_EQ(middle - around.start, LogWindow::kLongLine);
    EXPECT_EQ(around.end - middle, LogWindow::kLongLine);
    // Select All over it all, screen at the end: the document keeps a window, the selection is remembered.
    w.setSpan({0, text.displayLength()});
    // The selection covers all 200,000 lines, too many to keep, so the result is built around the
    // last 100 characters, which stand for the screen.
    const Span kept = w.bounded({0, text.displayLength()}, 200000, Span{end.end - 100, end.end});
    EXPECT_LE(kept.end - kept.start, 2 * LogWindow::kWindowChars + 200);
    EXPECT_EQ(w.remembered(), (Selection{0, text.displayLength()}));
}

// Random edits of a text past every bound (about 3 M characters, lines of up to 40,000 characters
// and runs of empty ones), with a selection remembered: every span the window gives has its edges at
// line boundaries or at character cuts in long lines and stays within its size, and an edit away from
// the remembered selection leaves the text it selects as it was. PARLEVO_BEYOND_SEED and
// PARLEVO_BEYOND_STEPS run another session.
TEST(LogWindowProperty, SpansAndTheRememberedSelectionHoldOverRandomEditsPastEveryBound) {
    // Set by each conversion in turn, so it must be read before the next one. A variable that is
    // unset or no number leaves it false, and the default is used.
    bool ok = false;
    const auto seedEnv = qEnvironmentVariable("PARLEVO_BEYOND_SEED").toUInt(&ok);
    const unsigned seed = ok ? seedEnv : 20270105;
    const int stepsEnv = qEnvironmentVariable("PARLEVO_BEYOND_STEPS").toInt(&ok);
    // The variable counts in fours: 100 gives 400 edits. Unset, zero or negative gives 2,000.
    const int total = ok && stepsEnv > 0 ? stepsEnv * 4 : 2000;
    std::mt19937 rng(seed);
    // CR and LF are also separate pieces, so lone ones, pairs formed by chance and runs of them
    // all occur, next to characters that a cut must not split.
    const QString pieces[] = {QStringLiteral("大翔 > あいう"),
                              QStringLiteral("\r\n"),
                              QStringLiteral("\r"),
                              QStringLiteral("\n"),
                              QString(QChar(0x2028)),
                              QString(QChar(0x2029)),
                              QStringLiteral("\U0001F600"),
                              QStringLiteral("e\u0301")};
    auto randomText = [&](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += pieces[rng() % std::size(pieces)];
        return t;
    };
    QString first;
    while (first.size() < 3000000) {
        const unsigned r = rng() % 1000;
        // One line in 1,000 on average has 4,000 to 39,999 characters, and four in 1,000 draws
        // give 50 empty lines; the rest are one to six pieces.
        first += r == 0  ? QString(4000 + qsizetype(rng() % 36000), QChar(0x3042)) + QStringLiteral("\r\n")
                 : r < 5 ? repeated(QStringLiteral("\r\n"), 50)
                         : randomText(1 + int(rng() % 6)) + QStringLiteral("\r\n");
    }
    KeptText text = KeptText::fromKept(first);
    LogWindow w(text);
    w.setSpan(w.ofEnd());
    // Both 0 and n can come out, so a position at the text's very end is reachable. n must not be
    // negative: -1 would divide by zero.
    auto pick = [&](qsizetype n) { return qsizetype(rng() % std::size_t(n + 1)); };
    // A start edge follows a line end or a line separator; an end edge stands on one (it is left out).
    auto isEdge = [&](qsizetype pos, bool end) {
        if (pos <= 0 || pos >= text.displayLength())
            return true;
        // The characters on either side of pos; the check above makes sure that both exist.
        const QString two = text.displayMid(pos - 1, 2);
        const QChar c = two[end ? 1 : 0];
        if (c == KeptText::kSeparator || c == QChar::LineSeparator)
            return true;
        // A cut: inside a block longer than kLongLine, not inside a pair or before a mark.
        const qsizetype from = std::max<qsizetype>(0, pos - LogWindow::kLongLine - 1);
        // Enough text on both sides to prove the block longer than kLongLine without reading the
        // whole of it. The length measured may be less than the real one, which does not matter
        // for this comparison.
        const QString around = text.displayMid(from, 2 * LogWindow::kLongLine + 2);
        const qsizetype at = pos - from;
        // at is at least 1 here, so the search never starts from -1, which Qt takes as the last
        // character. With no separator found, the result is 0, the start of the excerpt.
        const qsizetype blockStart = around.lastIndexOf(KeptText::kSeparator, at - 1) + 1;
        qsizetype blockEnd = around.indexOf(KeptText::kSeparator, at);
        blockEnd = blockEnd < 0 ? around.size() : blockEnd;
        return blockEnd - blockStart > LogWindow::kLongLine &&
               !(two[0].isHighSurrogate() && two[1].isLowSurrogate()) &&
               two[1].category() != QChar::Mark_NonSpacing;
    };
    // The fatal assertions need a function that returns void, and a failure leaves only this
    // lambda: the session goes on, so the messages carry the step and the seed.
    auto expectSpan = [&](Span s, qsizetype most, const char* what, int step) {
        ASSERT_TRUE(isEdge(s.start, false))
            << what << " start " << s.start << " step " << step << " seed " << seed;
        ASSERT_TRUE(isEdge(s.end, true)) << what << " end " << s.end << " step " << step << " seed " << seed;
        ASSERT_LE(s.start, s.end) << what << " step " << step;
        ASSERT_LE(s.end - s.start, most) << what << " step " << step << " seed " << seed;
    };
    // Room for one rounded edge only, since the window at the end has the text's end as its other
    // edge. The window around a position below is allowed two.
    const qsizetype windowMost = LogWindow::kWindowChars + LogWindow::kLongLine + 1;
    for (int step = 0; step < total; ++step) {
        const qsizetype length = text.displayLength();
        // Otherwise the selection carried along by the earlier edits is kept, so that errors in
        // moving it could add up and show.
        if (!w.remembered() || rng() % 20 == 0) {
            const qsizetype a = pick(length);
            w.remember({a, std::min(length, a + pick(200000))});
        }
        const Selection sel = *w.remembered();
        // Copied before the edit, as the comparison below needs the text the selection held until
        // then.
        const QString selected = text.displayMid(sel.from(), sel.to() - sel.from());
        // An edit anywhere, mostly small; now and then a large span goes, or a copy of one comes in
        // (so the text stays past the bounds).
        const qsizetype from = pick(length);
        const unsigned kind = rng() % 20;
        qsizetype to = std::min(length, from + pick(5));
        QString kept = randomText(int(rng() % 4));
        // Large removals stop below 2.5 million characters, and every edit then becomes a copy,
        // which lets the text grow back.
        if (kind == 0 && length > 2500000) {
            to = std::min(length, from + pick(100000));
        } else if (kind == 1 || length < 2500000) {
            to = from;
            const qsizetype source = pick(length);
            const qsizetype count = pick(std::min<qsizetype>(100000, length - source));
            // Copied from the kept text, not the display text, so that the copy brings its
            // original line ends along; both ends are therefore converted to kept indices.
            const qsizetype keptSource = text.keptIndex(source);
            kept = text.keptMid(keptSource, text.keptIndex(source + count) - keptSource);
        }
        const KeptText::Display with = KeptText::toDisplay(kept);
        text.replace(from, to - from, with);
        // Told after the text has changed, with the size of the display form: all positions here
        // are display positions, and the kept form would count CR LF twice.
        w.edited(from, to, with.text.size());
        const Selection moved = *w.remembered();
        // Strictly before or after. An edit that touches either end may move that end past the new
        // text, so the selected text need not stay equal.
        if (to < sel.from() || from > sel.to()) {
            ASSERT_EQ(text.displayMid(moved.from(), moved.to() - moved.from()), selected)
                << "step " << step << " seed " << seed;
        } else if (from <= sel.from() && to >= sel.to()) {
            // Edited away: it ends after the edit, or holds the edit when it began where the edit begins.
            ASSERT_EQ(moved.to(), from + with.text.size()) << "step " << step << " seed " << seed;
            ASSERT_TRUE(moved.from() == moved.to() || (moved.from() == from && sel.from() == from))
                << "step " << step << " seed " << seed;
        }
        // For an edit that overlaps just one end of the selection, or only touches it, this is the
        // only check made: the result must still lie within the text.
        ASSERT_LE(moved.to(), text.displayLength());
        // The window's answers, over the text as it now is.
        w.setSpan({0, 0});
        // edited() leaves a window that the edit reaches as it was, so its old span may no longer
        // fit the text; the answers below start from a fresh one.
        w.setSpan(w.ofEnd());
        expectSpan(w.span(), windowMost, "the end", step);
        const qsizetype at = pick(text.displayLength());
        expectSpan(w.around(at), LogWindow::kWindowChars + 2 * (LogWindow::kLongLine + 1), "around", step);
        const Span reach = w.reaching(at, std::min(text.displayLength(), at + pick(100)));
        // (near the window: the window grown by at most kNearChars and a line either side)
        expectSpan(reach, windowMost + LogWindow::kNearChars + 2 * (LogWindow::kLongLine + 1) + 100, "a jump",
                   step);
        // The steps are measured from where the jump ended. Neither is applied, so both start from
        // the same window.
        w.setSpan(reach);
        expectSpan(w.stepAbove(), reach.end - reach.start + LogWindow::kStepChars + LogWindow::kLongLine + 1,
                   "a step above", step);
        expectSpan(w.stepBelow(), reach.end - reach.start + LogWindow::kStepChars + LogWindow::kLongLine + 1,
                   "a step below", step);
    }
    // Without this, a session whose text had shrunk would pass while testing nothing beyond the
    // bounds.
    EXPECT_GT(text.displayLength(), 2 * LogWindow::kMostChars) << "the text stayed past the bounds";
}

} // namespace
