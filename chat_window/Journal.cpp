// The log view's journal while the program runs, and the close that nobody answers.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/ProcessGuards.h"
#include "durability/FileErrors.h"
#include "durability/RecoveryJournal.h"
#include "log_view/LogView.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace parlevo {

using namespace chat_texts;

namespace {
// A new snapshot once the records since the last one outweigh it (at least 1 MB), or once
// there are so many that replaying them after a crash would take long on a large log.
constexpr qsizetype kCompactBytes = 1 << 20;
constexpr qsizetype kCompactEdits = 1000;

/** The view's text for the journal's thread: a copy of its chunks, which share the characters. */
TextSnapshot snapshotOf(const LogView& view) {
    return {view.length(), [kept = view.keptSnapshot()] { return kept.keptText(); }};
}
} // namespace

void Form1::beginJournal(const QString& path) {
    if (m_journal->start(path, static_cast<std::uint64_t>(QCoreApplication::applicationPid()),
                         m_state.LogDate, m_state.LogPath, snapshotOf(*Text1)) != 0)
        journalFailed();
}

void Form1::Text1_Edited(qsizetype position, qsizetype removed, qsizetype added) {
    // Written before the change notification returns: the next event may be a kill.
    if (m_journal->running())
        journalTook(m_journal->recordEdit(position, removed, Text1->mid(position, added)));
    m_journalIdle->start();
}

void Form1::logPathChanged() {
    if (m_journal->running())
        journalTook(m_journal->recordPathChange(m_state.LogPath));
}

void Form1::compactJournalWhenIdle() {
    if (m_closed)
        return;
    const bool due = m_journal->failed() ||
                     m_journal->bytesSinceSnapshot() > std::max(kCompactBytes, m_journal->snapshotBytes()) ||
                     m_journal->editsSinceSnapshot() > kCompactEdits;
    // Written on the journal's thread. One that fails leaves the open journal going (no alarm:
    // nothing is at risk) and is tried again after as many changes again.
    if (due)
        m_journal->compact(snapshotOf(*Text1));
}

void Form1::journalTook(int error) {
    if (error == 0)
        m_journalWarned = false; // it takes changes (again): a later failure is news
    else
        journalFailed();
}

void Form1::journalFailed() {
    if (m_journalWarned)
        return;
    m_journalWarned = true;
    // Told once per failure, after the change that met it has finished.
    const int error = m_journal->lastError() != 0 ? m_journal->lastError() : FileError::DeviceIO;
    QTimer::singleShot(0, this, [this, error] {
        services.dialogs.message(journalWriteFailed(error, m_state.NewLine), Buttons::Ok);
    });
}

void Form1::closeOrderly() {
    m_orderlyEnd = true;
    const bool boxOpen = closeOpenBoxes();
    // With a box closed, its caller must run on first: close once control is back in the loop.
    if (boxOpen || m_closing)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else
        close();
}

} // namespace parlevo
