// The close (its questions and writes: session/CloseLog), and the close that nobody answers.
#include "chat_window/Form1.h"
#include "chat_window/LogViewText.h"
#include "chat_window/ProcessGuards.h"
#include "log_view/LogView.h"
#include "session/CloseLog.h"
#include "session/JournalFeed.h"

namespace parlevo {

bool Form1::Form_Unload() {
    return closeLog(m_state, m_knownFiles, m_services.dialogs, *m_log, Text1->fontSize(),
                    m_journal->journal(), m_orderlyEnd);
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
