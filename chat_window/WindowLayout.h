#pragma once

namespace parlevo {

/** A control's place inside the window, in twips. */
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect&) const = default;
};

/** The places of the chat window's controls below the toolbar. */
struct ChatLayout {
    TwipRect Label1, Label2, Text1, List1, Text2, Command1;
    bool operator==(const ChatLayout&) const = default;
};

/** The controls as designed, before the first layout (inner size 6270 x 4110, toolbar 420). */
ChatLayout designLayout();

/**
 * One layout of the window, row by row from the toolbar down (the labels, the log view and the
 * list, the input line and the button), each control placed after the one it leans on: each
 * placement reads the sizes the controls have at that moment (current, updated by the
 * placements before it). A placement whose width or height would be negative is skipped, so
 * that control keeps its place and the later placements read it.
 */
ChatLayout placeControls(ChatLayout current, int innerWidth, int innerHeight, int toolbarHeight);

} // namespace parlevo
