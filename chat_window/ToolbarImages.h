#pragma once
#include <QIcon>
#include <QImage>
#include <QPalette>

namespace parlevo {

/** The picture slots by what they show. */
namespace toolbar_slot {
inline constexpr int kFontBig = 1;
inline constexpr int kFontSmall = 2;
inline constexpr int kAutoTageOff = 3;
inline constexpr int kAutoTageInOrder = 4;
inline constexpr int kAutoTageRandom = 5;
inline constexpr int kRuleLine = 6;
inline constexpr int kFooter = 7;
inline constexpr int kSetup = 8;
inline constexpr int kUndo = 9;
inline constexpr int kRandom = 10;
inline constexpr int kLogFolder = 11;
/** The preview button's picture: one more after the eleven. */
inline constexpr int kPreview = 12;
/** The last slot that holds a picture. */
inline constexpr int kLast = kPreview;
} // namespace toolbar_slot

/**
 * The toolbar's pictures by slot number 1 to 11: 1 font bigger, 2 font smaller, 3 auto-target
 * off, 4 in order, 5 random, 6 rule line, 7 footer, 8 room data, 9 undo, 10 random speaker,
 * 11 log folder; and 12, the preview, beside them. They are drawn as vector art on a 16 x 16 grid, at
 * whatever size and device pixel ratio they are shown, and inked from the palette, so they stay sharp at any
 * scale and readable on light and dark themes.
 */

/** The picture of a slot as an icon that paints itself from the application's palette when
 *  shown; any other slot gives a null icon. */
QIcon toolbarIcon(int slot);

/** The picture of a slot, `size` logical pixels square at `devicePixelRatio`, inked from
 *  `palette`; any other slot gives a null image. */
QImage renderToolbarImage(int slot, int size, qreal devicePixelRatio, const QPalette& palette,
                          QIcon::Mode mode = QIcon::Normal);

} // namespace parlevo
