// The window of past days' logs, opened from the menu over today's log as the chat window holds it.
#include "chat_window/Form1.h"
#include "log_browser/LogBrowser.h"
#include "log_view/LogView.h"

namespace parlevo {

void Form1::menu_pastlogs_Click() {
    if (!m_pastLogs) {
        // The titles are read with the room's header and the sample's, the two most logs begin with.
        AppState sample;
        makeSampleRoom(sample);
        QStringList templates{m_state.Room.HeaderTemplate};
        if (sample.Room.HeaderTemplate != m_state.Room.HeaderTemplate)
            templates << sample.Room.HeaderTemplate;
        TodaysLog today{[this] { return m_state.LogPath; }, [this] { return Text1->text(); },
                        [this](qsizetype units) { return Text1->mid(0, units); }};
        m_pastLogs = new LogBrowser(m_services, m_state.LogDir, templates, std::move(today), this);
        m_pastLogs->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_pastLogs->days().relist(); // today's log may have another name since (the room editor)
    }
    m_pastLogs->show();
    m_pastLogs->raise();
    m_pastLogs->activateWindow();
}

} // namespace parlevo
