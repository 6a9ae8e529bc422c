#include "chat_window/WindowLayout.h"
#include "platform/Twips.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QScrollBar>

using namespace parlevo;
using namespace parlevo::test;

namespace parlevo {
inline void PrintTo(const TwipRect& r, std::ostream* os) {
    *os << '(' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ')';
}
} // namespace parlevo

namespace {

ChatLayout designSizeLayout() {
    return placeControls(designLayout(), 6270, 4110, 420);
}

TEST(WindowLayout, AtTheDesignSize) {
    const ChatLayout l = designSizeLayout();
    EXPECT_EQ(l.Label1, (TwipRect{15, 435, 4665, 255}));
    EXPECT_EQ(l.Label2, (TwipRect{4695, 435, 1575, 255}));
    EXPECT_EQ(l.Text1, (TwipRect{15, 705, 4665, 2985}));
    EXPECT_EQ(l.List1, (TwipRect{4695, 705, 1575, 2985}));
    EXPECT_EQ(l.Text2, (TwipRect{15, 3705, 3795, 375}));
    EXPECT_EQ(l.Command1, (TwipRect{3810, 3705, 855, 375}));
    EXPECT_EQ(l.Text2.top + l.Text2.height, 4080) << "30 above the inner bottom edge";
    EXPECT_EQ(l.Label2.left + l.Label2.width, 6270) << "no margin on the right";
}

TEST(WindowLayout, WiderAndTaller) {
    const ChatLayout d = designSizeLayout();
    const ChatLayout wide = placeControls(d, 7270, 4110, 420);
    for (auto [grown, base] :
         {std::pair{wide.Label1, d.Label1}, {wide.Text1, d.Text1}, {wide.Text2, d.Text2}})
        EXPECT_EQ(grown, (TwipRect{base.left, base.top, base.width + 1000, base.height}));
    for (auto [moved, base] :
         {std::pair{wide.Label2, d.Label2}, {wide.List1, d.List1}, {wide.Command1, d.Command1}})
        EXPECT_EQ(moved, (TwipRect{base.left + 1000, base.top, base.width, base.height}));

    const ChatLayout tall = placeControls(d, 6270, 5110, 420);
    EXPECT_EQ(tall.Text1, (TwipRect{15, 705, 4665, 3985}));
    EXPECT_EQ(tall.List1, (TwipRect{4695, 705, 1575, 3985}));
    EXPECT_EQ(tall.Text2, (TwipRect{15, 4705, 3795, 375}));
    EXPECT_EQ(tall.Command1, (TwipRect{3810, 4705, 855, 375}));
    EXPECT_EQ(tall.Label1, d.Label1);
}

TEST(WindowLayout, ATallerToolbarMovesEveryRowDown) {
    const ChatLayout l = placeControls(designLayout(), 6270, 4110, 600);
    EXPECT_EQ(l.Label1.top, 615);
    EXPECT_EQ(l.Text1, (TwipRect{15, 885, 4665, 2805}));
    EXPECT_EQ(l.Text2.top, 3705);
}

TEST(WindowLayout, NegativePlacementsAreSkipped) {
    const ChatLayout d = designSizeLayout();
    // At the limits every placement still holds.
    const ChatLayout edge = placeControls(d, 2475, 1125, 420);
    EXPECT_EQ(edge.Text1.height, 0);
    EXPECT_EQ(edge.Text2.width, 0);

    // Too low: the log view keeps its place; the list and the bottom row follow the log view.
    const ChatLayout low = placeControls(d, 6270, 1124, 420);
    EXPECT_EQ(low.Text1, d.Text1);
    EXPECT_EQ(low.List1, (TwipRect{4695, 705, 1575, 2985}));
    EXPECT_EQ(low.Text2.top, 3705);

    // Too narrow for the input line: it keeps its place and the button follows it.
    const ChatLayout narrow = placeControls(d, 2474, 4110, 420);
    EXPECT_EQ(narrow.Label1.width, 869);
    EXPECT_EQ(narrow.Text1.width, 869);
    EXPECT_EQ(narrow.Text2, d.Text2);
    EXPECT_EQ(narrow.Command1, (TwipRect{3810, 3705, 855, 375}));

    // Too narrow for the label: the label, the log view (as wide as the label) and the rest keep theirs.
    const ChatLayout tiny = placeControls(d, 1604, 4110, 420);
    EXPECT_EQ(tiny.Label1, d.Label1);
    EXPECT_EQ(tiny.Label2, d.Label2);
    EXPECT_EQ(tiny.Text1.width, 4665);
    EXPECT_EQ(tiny.List1.left, 4695);

    // From the design table, a window too small in both ways.
    const ChatLayout small = placeControls(designLayout(), 1000, 1000, 420);
    EXPECT_EQ(small.Label1, designLayout().Label1);
    EXPECT_EQ(small.Label2, (TwipRect{3405, 600, 1575, 255}));
    EXPECT_EQ(small.Text1, designLayout().Text1);
}

using Layout = ChatTest;

// Where the six controls stand, in pixels at 96 DPI, for an inner area of `width` x `height`
// under a toolbar `bar` pixels high: 15 twips are one pixel; the right column is 105 px wide,
// the bottom row 25 px high and 2 px above the bottom edge.
struct Placed {
    QRect Label1, Label2, Text1, List1, Text2, Command1;
};
Placed expectedAt96Dpi(int width, int height, int bar) {
    const int left = width - 105 - 2; // the log view's right edge, one pixel before the list
    const int row = height - 2 - 25;
    return {{1, bar + 1, left, 17},
            {left + 2, bar + 1, 105, 17},
            {1, bar + 19, left, row - 1 - (bar + 19)},
            {left + 2, bar + 19, 105, row - 1 - (bar + 19)},
            {1, row, left - 58, 25},
            {left - 57, row, 57, 25}};
}

/** A widget's rectangle in the coordinates of the window's inner area. */
QRect placedIn(QWidget* inner, QWidget* w) {
    return QRect(w->mapTo(inner, QPoint(0, 0)), w->size());
}

void expectPlaced(const ChatTest& t, QWidget* inner) {
    ASSERT_EQ(inner->logicalDpiX(), 96);
    QToolBar* bar = t.toolbar();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, inner->width(), bar->sizeHint().height()));
    const Placed p = expectedAt96Dpi(inner->width(), inner->height(), bar->height());
    EXPECT_EQ(t.label(1)->geometry(), p.Label1);
    EXPECT_EQ(t.label(2)->geometry(), p.Label2);
    EXPECT_EQ(t.w<QWidget>(QStringLiteral("LogPane"))->geometry(), p.Text1);
    EXPECT_EQ(placedIn(inner, t.text1()), p.Text1) << "with the preview hidden the log view fills its place";
    EXPECT_EQ(t.list1()->geometry(), p.List1);
    EXPECT_EQ(t.text2()->geometry(), p.Text2);
    EXPECT_EQ(t.w<QPushButton>(QStringLiteral("Command1"))->geometry(), p.Command1);
}

TEST_F(Layout, TheWindowPlacesItsControlsByTheRule) {
    open();
    EXPECT_EQ(form->windowTitle(), "Parlevo");
    QWidget* inner = form->centralWidget();
    EXPECT_EQ(inner->size(), QSize(418, 274)) << "the design inner size, 6270 x 4110 twips";
    expectPlaced(*this, inner);
    if (toolbar()->height() == 28) { // the design toolbar, 420 twips
        EXPECT_EQ(placedIn(inner, text1()), QRect(1, 47, 311, 199));
    }

    form->resize(form->width() + 200, form->height() + 100);
    QTest::qWait(0);
    ASSERT_EQ(inner->width(), 618);
    expectPlaced(*this, inner);
    EXPECT_EQ(label(2)->geometry().right() + 1, inner->width()) << "Label2 reaches the right edge";
}

TEST_F(Layout, TheFirstLayoutShowsTheEndOfALongLogAndLaterOnesLeaveTheCaret) {
    QString longLog;
    for (int i = 0; i < 500; ++i)
        longLog += QStringLiteral("行 %1 のログです。").arg(i) + NL;
    dir.write(todayLogPath(), toCp932(longLog));
    open(false);
    EXPECT_TRUE(state().ScrollPending);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(state().ScrollPending);
    EXPECT_EQ(text1()->textCursor().position(), text1()->document()->characterCount() - 1);
    QScrollBar* bar = text1()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last line is in view";

    QTextCursor top = text1()->textCursor();
    top.setPosition(0);
    text1()->setTextCursor(top);
    form->resize(form->width() + 50, form->height() + 50);
    QTest::qWait(0);
    EXPECT_EQ(text1()->textCursor().position(), 0);
}

} // namespace
