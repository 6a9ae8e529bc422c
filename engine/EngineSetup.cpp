#include "engine/EngineSetup.h"

#include "engine/LogScheme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <unistd.h>

namespace parlevo {

namespace {

void setUnlessSet(const char* name, const QByteArray& value) {
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

QString helperProgram() {
    const QString fromEnv = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
}

QString resourcesFolder() {
    const QString fromEnv = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources");
}

} // namespace

void prepareWebEngine() {
    static const bool prepared = [] {
        registerLogScheme();
        // The engine and Mesa would otherwise keep compiled shaders under the user's home folder.
        setUnlessSet("QT_DISABLE_SHADER_DISK_CACHE", "1");
        setUnlessSet("MESA_SHADER_CACHE_DISABLE", "true");
        // The engine reports its start-up switches on every start; the program has no use for them
        // (QT_LOGGING_RULES still turns them back on).
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
        if (::geteuid() == 0)
            setUnlessSet("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Software drawing, in the engine's processes and in its view: no GL context, no GL driver
        // (a user's QT_QUICK_BACKEND still chooses). It draws the same pixels.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            if (!flags.contains("--disable-gpu"))
                qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
        }
        // The preview's page is written anew as its window moves: the page's own world collects
        // the document it let go at once (gc), so its renderer holds one page's worth, not several.
        // No page script runs, so nothing else can call it.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--js-flags"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --js-flags=--expose-gc").trimmed());
        return true;
    }();
    Q_UNUSED(prepared);
}

QString webEngineUnavailableReason() {
    // Without these the engine ends the whole program on its first page.
    if (!QFileInfo(helperProgram()).isExecutable())
        return QStringLiteral("プレビューを表示できません。表示に使うプログラム (QtWebEngineProcess) "
                              "が見つかりません。パッケージ libqt6webenginecore6-bin を入れてください。");
    if (!QFileInfo::exists(resourcesFolder() + QStringLiteral("/qtwebengine_resources.pak")))
        return QStringLiteral("プレビューを表示できません。表示に使うデータが見つかりません。"
                              "パッケージ libqt6webengine6-data を入れてください。");
    return {};
}

} // namespace parlevo
