#pragma once
#include <QString>

namespace parlevo {

/** The picture width the user chose last (window.ini), or the default when none is kept. */
int rememberedPictureWidth(const QString& applicationDirectory);
/** Keeps the width beside the window's place; false when the file could not be written. */
bool rememberPictureWidth(const QString& applicationDirectory, int width);
/** The width a typed answer names: a whole number from 360 to 1600 (digits of either width), else 0. */
int pictureWidthFrom(const QString& typed);

} // namespace parlevo
