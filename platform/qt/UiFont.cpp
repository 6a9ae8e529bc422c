#include "platform/qt/UiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace parlevo {

namespace {

bool showsJapanese(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

} // namespace

QFont japaneseUiFont(const QFont& systemFont) {
    if (showsJapanese(systemFont.family()) && !QFontDatabase::isFixedPitch(systemFont.family()))
        return systemFont;
    // Proportional faces only: the fixed-pitch IPAGothic is what glyph fallback would pick,
    // and it makes menus and labels look like a terminal.
    const QStringList gothics = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("IPAexGothic"),      QStringLiteral("VL PGothic"),
                                 QStringLiteral("TakaoPGothic"),     QStringLiteral("Source Han Sans JP")};
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : gothics) {
        if (installed.contains(family) && showsJapanese(family)) {
            QFont font = systemFont;
            font.setFamilies({family});
            return font;
        }
    }
    return systemFont;
}

} // namespace parlevo
