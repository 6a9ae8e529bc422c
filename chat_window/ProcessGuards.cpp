#include "chat_window/ProcessGuards.h"

#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "storage/InstanceLock.h"
#include "storage/LeftoverFiles.h"
#include "toolkit/core/AppDirectory.h"
#include "toolkit/core/QuietDialogs.h"
#include "toolkit/core/SignalBridge.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace parlevo {

bool takeApplicationDirectory(const InstanceLock& lock, Dialogs& dialogs, const QString& appDir) {
    const QString dir = withTrailingSlash(appDir);
    if (lock.state() == InstanceLock::State::InUse) {
        dialogs.message(chat_texts::alreadyRunning(dir, QStringLiteral("\r\n")), Buttons::Ok);
        return false;
    }
    // Without the lock another copy may be writing right now: its files are left alone.
    if (lock.state() == InstanceLock::State::Held)
        removeLeftoverTempFiles({dir, dir + QStringLiteral("data/"), dir + QStringLiteral("log/")});
    return true;
}

void connectOrderlyEnds(QGuiApplication& app, SignalBridge& bridge, QuietDialogs& dialogs, Form1& window) {
    auto end = [&dialogs, &window] {
        dialogs.setQuiet(true);
        window.closeOrderly();
    };
    QObject::connect(&bridge, &SignalBridge::endRequested, &window, end);
    // A signal that came while the window was being built (during the recovery question).
    if (bridge.takeReceived() != 0)
        QMetaObject::invokeMethod(&window, end, Qt::QueuedConnection);
    // The session may end right after this returns: the close runs inside it.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &window, [end](QSessionManager&) { end(); },
        Qt::DirectConnection);
}

} // namespace parlevo
