#pragma once
#include "platform/Twips.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace parlevo {

/** Places a control by its position and size in twips, at the screen's logical DPI. */
inline void placeTwips(QWidget* w, int left, int top, int width, int height) {
    const double dx = w->logicalDpiX(), dy = w->logicalDpiY();
    w->setGeometry(twipsToPixels(left, dx), twipsToPixels(top, dy), twipsToPixels(width, dx),
                   twipsToPixels(height, dy));
}

/** Gives a window a fixed inner size in twips. */
inline void fixSizeTwips(QWidget* w, int width, int height) {
    w->setFixedSize(twipsToPixels(width, w->logicalDpiX()), twipsToPixels(height, w->logicalDpiY()));
}

/**
 * The dialogs' font: 9 points, a Japanese UI font first. The fixed layouts were measured
 * for such a font; a wide Latin face would push the help area's last line out of sight.
 */
inline QFont dialogFont(QFont base) {
    base.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                      QStringLiteral("TakaoPGothic"), base.family()});
    base.setPointSize(9);
    return base;
}

/** Window flags of a fixed tool window: a caption and a close box, no minimize or maximize. */
inline Qt::WindowFlags toolWindowFlags() {
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

} // namespace parlevo
