/*
 * Fits the chat window's controls to its inner size. A resize sizes the toolbar, converts the
 * pixel measures to twips, computes new places from the previous ones and then moves the widgets.
 * The arithmetic stays in twips and touches no widget, so pixel rounding of the widgets never
 * feeds back into the stored layout.
 */
#include "chat_window/WindowLayout.h"

#include "chat_window/Form1.h"
#include "chat_window/LogPane.h"
#include "log_view/LogView.h"
#include "platform/Twips.h"
#include "platform/qt/TwipsGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

namespace parlevo {

namespace {

/** Moves a control unless the new size is negative (such a move fails and is skipped). */
void place(TwipRect& r, int left, int top, int width, int height) {
    if (width < 0 || height < 0)
        return;
    r = {left, top, width, height};
}

} // namespace

ChatLayout designLayout() {
    ChatLayout d;
    d.Label1 = {120, 600, 3375, 255};
    d.Label2 = {3600, 600, 1575, 255};
    d.Text1 = {120, 960, 3375, 2055};
    d.List1 = {3600, 960, 1575, 2040};
    d.Text2 = {120, 3120, 2535, 375};
    d.Command1 = {2760, 3120, 855, 375};
    return d;
}

ChatLayout placeControls(ChatLayout c, int W, int H, int toolbarHeight) {
    int y = toolbarHeight + 15;
    place(c.Label1, 15, y, W - c.Label2.width - 30, c.Label1.height);
    place(c.Label2, c.Label1.width + 30, c.Label1.top, c.Label2.width, c.Label2.height);
    y = y + c.Label1.height + 15;
    // From the design sizes with W 6270, H 4110 and toolbar 420, y is 705 here, so the height is
    // 4110 - 705 - 45 - 375 = 2985; the input row then starts at 3705 and ends 30 above the
    // bottom.
    place(c.Text1, 15, y, c.Label1.width, H - y - 45 - c.Text2.height);
    place(c.List1, c.Text1.width + 30, y, c.List1.width, c.Text1.height);
    y = y + c.Text1.height + 15;
    place(c.Text2, 15, y, c.Text1.width - c.Command1.width - 15, c.Text2.height);
    place(c.Command1, c.Text2.width + 15, y, c.Command1.width, c.Command1.height);
    return c;
}

void Form1::showLayout(const ChatLayout& layout) {
    auto put = [](QWidget* w, const TwipRect& r) { placeTwips(w, r.left, r.top, r.width, r.height); };
    put(Label1, layout.Label1);
    put(Label2, layout.Label2);
    put(m_logPane, layout.Text1); // the log view, with the preview and the find bar when shown
    put(List1, layout.List1);
    put(Text2, layout.Text2);
    put(Command1, layout.Command1);
}

void Form1::Form_Resize() {
    const double dpiX = m_inner->logicalDpiX(), dpiY = m_inner->logicalDpiY();
    // The toolbar lies along the top edge at the height that fits its buttons.
    Toolbar1->setGeometry(0, 0, m_inner->width(), Toolbar1->sizeHint().height());
    // The toolbar must have its new height before this reads it. The old layout goes in because
    // fixed sizes and skipped placements come from it.
    m_layout = placeControls(m_layout, pixelsToTwips(m_inner->width(), dpiX),
                             pixelsToTwips(m_inner->height(), dpiY), pixelsToTwips(Toolbar1->height(), dpiY));
    showLayout(m_layout);
    // Runs after the controls are placed, and once only, so later resizes leave the selection
    // alone.
    if (m_state.ScrollPending) {
        Text1->setSelStart(Text1->length());
        m_state.ScrollPending = false;
    }
}

} // namespace parlevo
