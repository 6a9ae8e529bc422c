// OK of the room data editor: checks, warnings, writing the room, refreshing the chat window.
#include "durability/NativeNames.h"
#include "formats/DailyLog.h"
#include "formats/StoredNames.h"
#include "room_editor/EditorTexts.h"
#include "room_editor/Form3.h"
#include "room_editor/MultiLineText.h"
#include "room_editor/ParticipantEntry.h"
#include "session/LogOverwrite.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace parlevo {

using namespace editor_texts;

namespace {

/**
 * text, or its composed form (NFC) when text cannot be stored as it is: a name from a disk
 * that keeps names decomposed (ガ as カ and U+3099) is the same name, and CP932 holds it composed.
 */
QString composedWhenUnstorable(const QString& text) {
    return unstorableCharacters(text).isEmpty() ? text : text.normalized(QString::NormalizationForm_C);
}

} // namespace

void Form3::Command5_Click() {
    AppState& s = m.state;
    if (Text1->text().isEmpty()) {
        showMessage(kNoDataFileName);
        return;
    }
    if (List1->count() == 0) {
        showMessage(kNoParticipants);
        return;
    }

    QString fileName = Text1->text();
    m.Doublecode(fileName);
    // The name as it was loaded (the current room's, or the picker's) is saved to the file it
    // came from, whatever bytes name it: a Shift_JIS name shows decoded, and its UTF-8 form
    // would be another file, perhaps another room's.
    const bool asLoaded =
        !m_loadedName.native.isEmpty() && fileName == Text1->text() && fileName == m_loadedName.shown;
    RoomToWrite room;
    room.title = Text2->text();
    room.extension = Text3->text();
    if (room.extension.isEmpty())
        room.extension = QStringLiteral("txt");
    else
        room.extension = usableExtension(m, room.extension);
    room.header = multiLineText(Text4);
    room.footer = multiLineText(Text5);
    room.comment = Text6->text();
    room.line = Text7->text();

    // Both names go into the room file or init.ini in CP932 and must come back the same.
    if (!asLoaded) {
        fileName = composedWhenUnstorable(fileName);
        if (const QString bad = unstorableCharacters(fileName); !bad.isEmpty()) {
            showMessage(unstorableFileName(bad));
            return;
        }
    }
    room.extension = composedWhenUnstorable(room.extension);
    if (const QString bad = unstorableCharacters(room.extension); !bad.isEmpty()) {
        showMessage(unstorableExtension(bad));
        return;
    }
    // A one-way best fit may come back as one of the filtered characters (U+00A5 as a backslash):
    // the filters run again on the form that is stored.
    if (asLoaded) {
        fileName = fromNativeName(m_loadedName.native);
    } else {
        fileName = storedForm(fileName);
        m.Doublecode(fileName);
    }
    room.extension = usableExtension(m, storedForm(room.extension));

    // Keeping the view under a new extension must not silently write over a log found there.
    const QString newLogPath = todaysLogPath(s, room.extension);
    int action = LogAction();
    bool overwriteAtClose = false;
    if (action != 1 && action != 2) {
        const NewLogPathAction answer = confirmNewLogPath(s, known, newLogPath, m.dialogs);
        if (answer == NewLogPathAction::Cancel)
            return;
        if (answer == NewLogPathAction::Load)
            action = 2;
        overwriteAtClose = answer == NewLogPathAction::Overwrite;
    }

    QString warnings;
    if (!room.comment.contains(QLatin1String("%Q")))
        warnings += s.NewLine + kWarningNoQ;
    if (room.title.contains(QLatin1String("%T"))) {
        m.ReplaceAll(room.title, QStringLiteral("%T"), QString());
        warnings += s.NewLine + kWarningTitleT;
    }
    if (!warnings.isEmpty())
        showMessage(kWarningHead + warnings);

    for (int i = 0; i < List1->count(); ++i)
        room.participants.append(entryParticipant(List1->item(i)));

    // The file is replaced atomically and the room taken over only on success, so any
    // failure leaves the old file, AppState and the chat window as they were.
    if (WriteRoomFile(m, fileName, room) != 0) {
        showMessage(kWriteFailed);
        return;
    }

    const RoomData& r = s.Room;
    QStringList names;
    for (int i = 0; i < kMaxParticipants && !r.ParticipantName[i].isEmpty(); ++i)
        names << r.ParticipantName[i];
    chat.setParticipantNames(names);
    chat.selectParticipant(0);
    chat.setStatusLabels(roomLabel(r.RoomTitle), presentLabel(r.presentCount()));
    s.LogPath = newLogPath;
    chat.logPathChanged();
    chat.roomTakenOver();

    switch (action) {
    case 1:
        chat.setLogText(NewLogText(m));
        chat.moveLogCaretToEnd();
        break;
    case 2:
        chat.setLogText(QString());
        chat.setLogText(LoadTodayLog(m, known));
        chat.moveLogCaretToEnd();
        break;
    default:
        if (overwriteAtClose)
            known.rememberNow(s.LogPath); // the close may write over the file the user was asked about
        break;
    }
    accept();
}

} // namespace parlevo
