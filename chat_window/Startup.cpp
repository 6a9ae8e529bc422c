// Start-up: what loadAtStartup found, shown in the controls; then the journal and the window's place.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/LogViewText.h"
#include "log_view/LogView.h"
#include "session/JournalFeed.h"
#include "session/JournalRecovery.h"
#include "session/StartupLoad.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace parlevo {

using namespace chat_texts;

void Form1::Form_Load() {
    m_loaded = true;
    StartupFound found =
        loadAtStartup(m_module, m_services, m_knownFiles,
                      [this](int count, const QStringList& tags) { return m_walk.move(0, count, -1, tags); });
    showAutoTageMode();
    if (found.fontSize)
        Text1->setFontSize(*found.fontSize);

    List1->clear();
    List1->addItems(found.participantNames);
    if (found.firstSpeaker >= 0)
        selectIndex(found.firstSpeaker);

    Text1->setText(QString());
    Text1->setTextInPieces(std::move(found.logText));

    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    Label1->setText(roomLabel(m_state.Room.RoomTitle));
    Label2->setText(presentLabel(found.present));

    Text2->clear();
    setTabOrder(Text2, Text1);
    setTabOrder(Text1, List1);
    setTabOrder(List1, Command1);
    Text2->setFocus();
    Command1->setText(kSendCaption);

    // The last run's text, if it ended without writing its log; then this run's journal.
    JournalRecovery(m_state, m_knownFiles, m_services.dialogs, m_services.clock, m_services.endRequest,
                    *m_log, *m_journal, m_orderlyEnd)
        .recoverAndBeginJournal(found.logRead);
    showStartedWindow();
}

} // namespace parlevo
