#include "app/DesktopSetup.h"

#include "platform/AppDirectory.h"
#include "platform/qt/UiFont.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

static void initIconResource() {
    Q_INIT_RESOURCE(icons);
}

namespace parlevo {

bool loadQtJapanese(QApplication& app) {
    // By name, not by QLocale(): the locale may be "C" while the interface is Japanese.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

void setUpDesktop(QApplication& app) {
    // Without the translation package the message boxes are still Japanese: they caption
    // their buttons themselves.
    loadQtJapanese(app);

    const QString id = QString::fromUtf16(kDesktopId);
    QGuiApplication::setDesktopFileName(id);
    initIconResource();
    QIcon bundled;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        bundled.addFile(QStringLiteral(":/icons/icons/%1x%1/%2.png").arg(size).arg(id), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(id, bundled));

    QApplication::setFont(japaneseUiFont(QApplication::font()));
}

} // namespace parlevo
