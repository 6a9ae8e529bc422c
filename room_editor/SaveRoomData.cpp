// OK of the room data editor: asks and shows what session/RoomSave decides, writes the room,
// refreshes the chat window.
#include "formats/DailyLog.h"
#include "room_editor/EditorTexts.h"
#include "room_editor/Form3.h"
#include "room_editor/MultiLineText.h"
#include "room_editor/ParticipantEntry.h"
#include "session/RoomSave.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace parlevo {

using namespace editor_texts;

namespace {

/** The message for a room the editor cannot save as typed. */
QString refusalText(const RoomSavePlan& plan) {
    switch (plan.refusal) {
    case RoomRefusal::NoDataFileName:
        return kNoDataFileName;
    case RoomRefusal::NoParticipants:
        return kNoParticipants;
    case RoomRefusal::UnstorableFileName:
        return unstorableFileName(plan.unstorable);
    case RoomRefusal::UnstorableExtension:
        return unstorableExtension(plan.unstorable);
    case RoomRefusal::None:
        break;
    }
    return QString();
}

} // namespace

RoomFields Form3::typedFields() const {
    RoomFields fields;
    fields.dataFileName = Text1->text();
    fields.loadedName = m_loadedName;
    fields.title = Text2->text();
    fields.extension = Text3->text();
    fields.header = multiLineText(Text4);
    fields.footer = multiLineText(Text5);
    fields.comment = Text6->text();
    fields.line = Text7->text();
    for (int i = 0; i < List1->count(); ++i)
        fields.participants.append(entryParticipant(List1->item(i)));
    return fields;
}

void Form3::Command5_Click() {
    AppState& s = m_module.state;
    const RoomSavePlan plan = planRoomSave(m_module, typedFields());
    if (plan.refusal != RoomRefusal::None) {
        showMessage(refusalText(plan));
        return;
    }
    const LogDecision log = decideLogAfterSave(LogAction(), s, m_known, plan.newLogPath, m_module.dialogs);
    if (log.action == LogAfterSave::Cancel)
        return;

    QString warnings;
    if (plan.warnNoWords)
        warnings += s.NewLine + kWarningNoQ;
    if (plan.warnTitleHadT)
        warnings += s.NewLine + kWarningTitleT;
    if (!warnings.isEmpty())
        showMessage(kWarningHead + warnings);

    // The file is replaced atomically and the room taken over only on success, so any
    // failure leaves the old file, AppState and the chat window as they were.
    if (WriteRoomFile(m_module, plan.fileName, plan.room) != 0) {
        showMessage(kWriteFailed);
        return;
    }
    takeOverRoom(plan.newLogPath, log);
    accept();
}

void Form3::takeOverRoom(const QString& newLogPath, const LogDecision& log) {
    AppState& s = m_module.state;
    const RoomData& r = s.Room;
    QStringList names;
    for (int i = 0; i < kMaxParticipants && !r.ParticipantName[i].isEmpty(); ++i)
        names << r.ParticipantName[i];
    m_chat.setParticipantNames(names);
    m_chat.selectParticipant(0);
    m_chat.setStatusLabels(roomLabel(r.RoomTitle), presentLabel(r.presentCount()));
    s.LogPath = newLogPath;
    m_chat.logPathChanged();
    m_chat.roomTakenOver();

    switch (log.action) {
    case LogAfterSave::NewHeader:
        m_chat.setLogText(NewLogText(m_module));
        m_chat.moveLogCaretToEnd();
        break;
    case LogAfterSave::LoadToday:
        m_chat.setLogText(QString());
        m_chat.setLogText(LoadTodayLog(m_module, m_known));
        m_chat.moveLogCaretToEnd();
        break;
    case LogAfterSave::Keep:
    case LogAfterSave::Cancel:
        if (log.overwriteAtClose)
            m_known.rememberNow(s.LogPath); // the close may write over the file the user was asked about
        break;
    }
}

} // namespace parlevo
