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
 * The picture of a slot as an icon that paints itself from the application's palette when
 * shown; any other slot gives a null icon. The pictures are vector art on a 16 x 16 grid,
 * drawn at whatever size and device pixel ratio they are shown, so they stay sharp at any
 * scale and readable on light and dark themes.
 */
QIcon toolbarIcon(int slot);

/** The picture of a slot, `size` logical pixels square at `devicePixelRatio`, inked from
 *  `palette`; any other slot gives a null image. */
QImage renderToolbarImage(int slot, int size, qreal devicePixelRatio, const QPalette& palette,
                          QIcon::Mode mode = QIcon::Normal);

} // namespace parlevo
