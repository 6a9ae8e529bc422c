#include "preview/EngineSetup.h"

#include "preview/LogScheme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QOpenGLContext>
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

/** The display can give the engine's view an OpenGL context. */
bool hasOpenGl() {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (shared && shared->isValid())
        return true;
    QOpenGLContext probe;
    return probe.create();
}

} // namespace

void prepareWebEngine() {
    registerLogScheme();
    // The engine and Mesa would otherwise keep compiled shaders under the user's home folder.
    setUnlessSet("QT_DISABLE_SHADER_DISK_CACHE", "1");
    setUnlessSet("MESA_SHADER_CACHE_DISABLE", "true");
    // The engine reports its start-up switches on every start; the program has no use for them
    // (QT_LOGGING_RULES still turns them back on).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    if (::geteuid() == 0)
        setUnlessSet("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString webEngineUnavailableReason() {
    // Without these the engine ends the whole program on its first page.
    if (!QFileInfo(helperProgram()).isExecutable())
        return QStringLiteral("プレビューを表示できません。表示に使うプログラム (QtWebEngineProcess) "
                              "が見つかりません。パッケージ libqt6webenginecore6-bin を入れてください。");
    if (!QFileInfo::exists(resourcesFolder() + QStringLiteral("/qtwebengine_resources.pak")))
        return QStringLiteral("プレビューを表示できません。表示に使うデータが見つかりません。"
                              "パッケージ libqt6webengine6-data を入れてください。");
    // No OpenGL at all: the engine's view would fail to draw (and crash), software drawing works.
    static const bool checked = [] {
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && !hasOpenGl()) {
            qputenv("QT_QUICK_BACKEND", "software"); // read by the engine's view when it is made
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        }
        return true;
    }();
    Q_UNUSED(checked);
    return {};
}

} // namespace parlevo
