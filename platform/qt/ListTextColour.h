#pragma once

class QAbstractItemView;

namespace parlevo {

/**
 * The items of list draw in the palette's text colour, as the log view's text does, whether
 * the list has the focus or not. Qt draws the items of a view without the focus from the
 * inactive colour group, as if the window were not active; themes whose inactive text is
 * dimmed (Adwaita-Dark: a mid-grey) then show the names dimmer than the log beside them.
 * Selected items keep the style's highlight.
 */
void drawItemsInTextColour(QAbstractItemView* list);

} // namespace parlevo
