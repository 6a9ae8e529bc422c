// The log view's journal while the program runs, and the close that nobody answers.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "storage/FileErrors.h"
#include "storage/RecoveryJournal.h"
#include "toolkit/widgets/LogView.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>

namespace parlevo {

using namespace chat_texts;

namespace {
// A new snapshot once the records since the last one outweigh it (at least 1 MB), or once
// there are so many that replaying them after a crash would take long on a large log.
constexpr qsizetype kCompactBytes = 1 << 20;
constexpr qsizetype kCompactEdits = 1000;
} // namespace

void Form1::Text1_Edited(qsizetype position, qsizetype removed, qsizetype added) {
    // Written before the change notification returns: the next event may be a kill.
    if (m_journal->active() && m_journal->recordEdit(position, removed, Text1->mid(position, added)) != 0)
        journalFailed();
    m_journalIdle->start();
}

void Form1::logPathChanged() {
    if (m_journal->active() && m_journal->recordPathChange(m_state.LogPath) != 0)
        journalFailed();
}

void Form1::compactJournalWhenIdle() {
    if (m_closed)
        return;
    const bool due = m_journal->failed() ||
                     m_journal->bytesSinceSnapshot() > std::max(kCompactBytes, m_journal->snapshotBytes()) ||
                     m_journal->editsSinceSnapshot() > kCompactEdits;
    if (due && m_journal->compact(Text1->text()) != 0)
        journalFailed();
}

void Form1::journalFailed() {
    if (m_journalWarned)
        return;
    m_journalWarned = true;
    // Told once, after the change that met the failure has finished.
    const int error = m_journal->lastError() != 0 ? m_journal->lastError() : FileError::DeviceIO;
    QTimer::singleShot(0, this, [this, error] {
        services.dialogs.message(journalWriteFailed(error, m_state.NewLine), Buttons::Ok);
    });
}

void Form1::closeOrderly() {
    m_orderlyEnd = true;
    // Close the open boxes as Escape would; their callers then see a cancelled box.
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
    // With a box closed, its caller must run on first: close once control is back in the loop.
    if (boxOpen || m_closing)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else
        close();
}

} // namespace parlevo
