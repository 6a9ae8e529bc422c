#pragma once
#include <QPixmap>

namespace parlevo {

constexpr int kToolbarImageCount = 11;

/**
 * The toolbar's pictures, 16 x 16, by slot number 1 to 11: 1 font bigger, 2 font smaller,
 * 3 auto-target off, 4 in order, 5 random, 6 rule line, 7 footer, 8 room data, 9 undo,
 * 10 random speaker, 11 log folder. Any other slot gives a null pixmap.
 */
QPixmap toolbarImage(int slot);

} // namespace parlevo
