#include "chat_window/ProcessGuards.h"

#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "durability/FileAccess.h"
#include "durability/InstanceLock.h"
#include "durability/LeftoverFiles.h"
#include "durability/RecoveryJournal.h"
#include "platform/AppDirectory.h"
#include "platform/QuietDialogs.h"
#include "platform/SignalBridge.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>

namespace parlevo {

namespace {

QString lockObstacleText(const InstanceLock& lock) {
    switch (lock.obstacle()) {
    case InstanceLock::Obstacle::Directory:
        return chat_texts::kLockIsDirectory;
    case InstanceLock::Obstacle::NotAFile:
        return chat_texts::kLockIsNoFile;
    case InstanceLock::Obstacle::NotALock:
        return chat_texts::kLockIsOtherFile;
    case InstanceLock::Obstacle::Unremovable:
        return chat_texts::lockOfGoneRun(lock.owner().pid);
    case InstanceLock::Obstacle::Unreadable:
    case InstanceLock::Obstacle::None:
        break;
    }
    return chat_texts::kLockUnreadable;
}

} // namespace

bool closeOpenBoxes() {
    bool boxOpen = false;
    for (int i = 0; i < 32; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        boxOpen = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    return boxOpen;
}

bool takeApplicationDirectory(const InstanceLock& lock, Dialogs& dialogs, const QString& appDir) {
    const QString dir = withTrailingSlash(appDir);
    const QString nl = QStringLiteral("\r\n");
    switch (lock.state()) {
    case InstanceLock::State::InUse:
        dialogs.message(lock.owner().otherComputer
                            ? chat_texts::runningElsewhere(dir, lock.owner().computerName, lock.owner().pid,
                                                           lock.path(), nl)
                            : chat_texts::alreadyRunning(dir, lock.owner().pid, nl),
                        Buttons::Ok);
        return false;
    case InstanceLock::State::Blocked:
        // Going on without the lock would let a second copy start on the same files; ending
        // touches nothing, and the message names the one file to remove.
        dialogs.message(chat_texts::lockInTheWay(lock.path(), lockObstacleText(lock), lock.error(),
                                                 lock.obstacle() == InstanceLock::Obstacle::Directory,
                                                 pathExists(recoveryJournalPath(dir)), nl),
                        Buttons::Ok);
        return false;
    case InstanceLock::State::Held:
        removeLeftoverTempFiles({dir, dir + QStringLiteral("data/"), dir + QStringLiteral("log/")});
        return true;
    case InstanceLock::State::Unavailable:
        // Without the lock another copy may be writing right now: its files are left alone.
        return true;
    }
    return true;
}

OrderlyEnds::OrderlyEnds(QGuiApplication& app, SignalBridge& bridge, QuietDialogs& dialogs)
    : m_dialogs(dialogs) {
    connect(&bridge, &SignalBridge::endRequested, this, [this] { end(); });
    // The session may end right after this returns: the close runs inside it.
    connect(
        &app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { end(); },
        Qt::DirectConnection);
}

void OrderlyEnds::end() {
    m_request.request();
    m_dialogs.setQuiet(true);
    if (m_window)
        m_window->closeOrderly();
    else
        closeOpenBoxes(); // the start goes on to its end without asking, then attach() closes
}

bool OrderlyEnds::attach(Form1& window) {
    m_window = &window;
    // Ended during a start-up question: the window holds what the disk holds (the last run's
    // text is still in its journal), so there is nothing to write. A close would only write
    // the log back as read, and the next start would take that for a change since the crash.
    return !m_request.requested();
}

} // namespace parlevo
