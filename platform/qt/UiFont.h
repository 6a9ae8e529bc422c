#pragma once
#include <QFont>

namespace parlevo {

/**
 * The one font of the whole interface: the system's UI font when it can show Japanese,
 * else the first installed proportional Japanese Gothic, at the system font's size. Without
 * any of them the system font is kept (glyph fallback then does what it can).
 */
QFont japaneseUiFont(const QFont& systemFont);

} // namespace parlevo
