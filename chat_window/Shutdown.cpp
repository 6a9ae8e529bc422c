// Shut-down: today's log and then the settings reach the disk; the close that nobody answers.
#include "chat_window/Form1.h"
#include "chat_window/ProcessGuards.h"
#include "formats/DailyLog.h"
#include "formats/SettingsFile.h"
#include "log_view/LogView.h"
#include "session/JournalFeed.h"
#include "session/LogOverwrite.h"
#include "session/SessionTexts.h"

namespace parlevo {

using namespace session_texts;

bool Form1::Form_Unload() {
    AppState& s = m_state;
    // A close by a signal or the session's end asks nothing: a deleted log stays deleted, and
    // the journal keeps the text for the next start.
    if (s.LogDeleted && !m_orderlyEnd) {
        // Escape or the close box keep the window open: "No" would throw the day's text away.
        const int answer = services.dialogs.choose(kLogDeletedQuestion, {kYes, kNo}, 2);
        if (answer == 2)
            return true;
        if (answer == 0)
            s.LogDeleted = false;
    }
    bool logWritten = false;
    if (!s.LogDeleted) {
        // The trailing line breaks go from what is written, not from the view: after a
        // cancelled close the next post still starts a line of its own.
        const QString text = WithoutTrailingLineBreaks(Text1->text());
        // A file at LogPath that this run did not read or write is not replaced unasked; a
        // close nobody answers keeps both.
        const LogCloseAction action = confirmLogWrite(s, services.dialogs, m_orderlyEnd);
        if (action == LogCloseAction::Cancel)
            return true;
        const int error =
            action == LogCloseAction::KeepBoth ? WriteTodayLogBeside(s, text) : WriteTodayLog(s, text);
        logWritten = error == 0;
        // Whatever kept the log from the disk, the user decides: the day's text is only here,
        // so Enter and Escape keep the window open.
        if (!logWritten && !m_orderlyEnd &&
            services.dialogs.message(kLogRefusedQuestion, Buttons::YesNoCancel, Answer::No, Answer::Cancel) !=
                Answer::Yes)
            return true;
    }
    WriteSettings(s, Text1->fontSize());
    // The journal goes when the log is on disk or the user chose to leave it deleted; after a
    // failed write (or a deleted log at a close nobody answered) it stays for the next start.
    if (logWritten || (s.LogDeleted && !m_orderlyEnd))
        m_journal->journal().finish();
    else
        m_journal->journal().keep(s.LogDeleted ? journal::KeptReason::LogDeleted
                                               : journal::KeptReason::LogUnwritten);
    return false;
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
