#include "session/JournalFeed.h"

#include "durability/FileErrors.h"
#include "platform/Dialogs.h"
#include "session/LogText.h"
#include "session/SessionTexts.h"

#include <QCoreApplication>
#include <algorithm>

namespace parlevo {

JournalFeed::JournalFeed(LogText& log, const AppState& state, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_log(log), m_state(state), m_dialogs(dialogs) {
    m_idle.setParent(this);
    m_idle.setObjectName(QStringLiteral("journalIdle"));
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, &JournalFeed::compactWhenIdle);
    m_watch.setParent(this);
    m_watch.setObjectName(QStringLiteral("journalWatch"));
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &JournalFeed::keepAtItsPlace);
    // A start's file written on the journal's thread, or one put back at its place, that fails
    // is told at once, as a change that fails is.
    m_journal.setFailureListener([this](int) {
        QMetaObject::invokeMethod(
            this, [this] { failed(); }, Qt::QueuedConnection);
    });
}

JournalFeed::~JournalFeed() {
    m_journal.setFailureListener({});
}

void JournalFeed::stop() {
    m_stopped = true;
    m_watch.stop();
}

void JournalFeed::begin(const QString& path) {
    if (!m_stopped)
        m_watch.start();
    if (m_journal.start(path, static_cast<std::uint64_t>(QCoreApplication::applicationPid()), m_state.LogDate,
                        m_state.LogPath, m_log.snapshot()) != 0)
        failed();
}

void JournalFeed::edited(qsizetype position, qsizetype removed, qsizetype added) {
    // Written before the change notification returns: the next event may be a kill.
    if (m_journal.running())
        took(m_journal.recordEdit(position, removed, m_log.mid(position, added)));
    keepAtItsPlace();
    m_idle.start();
}

void JournalFeed::logPathChanged() {
    if (m_journal.running())
        took(m_journal.recordPathChange(m_state.LogPath));
    keepAtItsPlace();
}

void JournalFeed::keepAtItsPlace() {
    if (m_stopped || !m_journal.running() || !m_journal.detached())
        return;
    // The changes went to a file no start would find: the whole text goes to the journal's place.
    if (m_journal.reattach(m_log.snapshot()) != 0)
        failed();
}

void JournalFeed::compactWhenIdle() {
    if (m_stopped)
        return;
    const bool due = m_journal.failed() ||
                     m_journal.bytesSinceSnapshot() > std::max(kCompactBytes, m_journal.snapshotBytes()) ||
                     m_journal.editsSinceSnapshot() > kCompactEdits;
    // Written on the journal's thread. One that fails leaves the open journal going (no alarm:
    // nothing is at risk) and is tried again after as many changes again.
    if (due)
        m_journal.compact(m_log.snapshot());
}

void JournalFeed::took(int error) {
    if (error == 0)
        m_warned = false; // it takes changes (again): a later failure is news
    else
        failed();
}

void JournalFeed::failed() {
    if (m_warned)
        return;
    m_warned = true;
    // Told once per failure, after the change that met it has finished.
    const int error = m_journal.lastError() != 0 ? m_journal.lastError() : FileError::DeviceIO;
    QTimer::singleShot(0, this, [this, error] {
        m_dialogs.message(session_texts::journalWriteFailed(error, m_state.NewLine), Buttons::Ok);
    });
}

} // namespace parlevo
