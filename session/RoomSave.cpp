#include "session/RoomSave.h"

#include "durability/NativeNames.h"
#include "formats/DailyLog.h"
#include "formats/StoredNames.h"
#include "session/LogOverwrite.h"

namespace parlevo {

namespace {

/**
 * text, or its composed form (NFC) when text cannot be stored as it is: a name from a disk
 * that keeps names decomposed (ガ as カ and U+3099) is the same name, and CP932 holds it composed.
 */
QString composedWhenUnstorable(const QString& text) {
    return unstorableCharacters(text).isEmpty() ? text : text.normalized(QString::NormalizationForm_C);
}

RoomSavePlan refused(RoomRefusal why, const QString& unstorable = QString()) {
    RoomSavePlan plan;
    plan.refusal = why;
    plan.unstorable = unstorable;
    return plan;
}

} // namespace

RoomSavePlan planRoomSave(Module1& m, const RoomFields& fields) {
    if (fields.dataFileName.isEmpty())
        return refused(RoomRefusal::NoDataFileName);
    if (fields.participants.isEmpty())
        return refused(RoomRefusal::NoParticipants);

    QString fileName = fields.dataFileName;
    m.Doublecode(fileName);
    // The name as it was loaded (the current room's, or the picker's) is saved to the file it
    // came from, whatever bytes name it: a Shift_JIS name shows decoded, and its UTF-8 form
    // would be another file, perhaps another room's.
    const bool asLoaded = !fields.loadedName.native.isEmpty() && fileName == fields.dataFileName &&
                          fileName == fields.loadedName.shown;
    RoomSavePlan plan;
    RoomToWrite& room = plan.room;
    room.title = fields.title;
    room.extension =
        fields.extension.isEmpty() ? QStringLiteral("txt") : usableExtension(m, fields.extension);
    room.header = fields.header;
    room.footer = fields.footer;
    room.comment = fields.comment;
    room.line = fields.line;

    // Both names go into the room file or init.ini in CP932 and must come back the same.
    if (!asLoaded) {
        fileName = composedWhenUnstorable(fileName);
        if (const QString bad = unstorableCharacters(fileName); !bad.isEmpty())
            return refused(RoomRefusal::UnstorableFileName, bad);
    }
    room.extension = composedWhenUnstorable(room.extension);
    if (const QString bad = unstorableCharacters(room.extension); !bad.isEmpty())
        return refused(RoomRefusal::UnstorableExtension, bad);
    // A one-way best fit may come back as one of the filtered characters (U+00A5 as a backslash):
    // the filters run again on the form that is stored.
    if (asLoaded) {
        fileName = fromNativeName(fields.loadedName.native);
    } else {
        fileName = storedForm(fileName);
        m.Doublecode(fileName);
    }
    plan.fileName = fileName;
    room.extension = usableExtension(m, storedForm(room.extension));

    plan.warnNoWords = !room.comment.contains(QLatin1String("%Q"));
    if (room.title.contains(QLatin1String("%T"))) {
        m.ReplaceAll(room.title, QStringLiteral("%T"), QString());
        plan.warnTitleHadT = true;
    }
    room.participants = fields.participants;
    plan.newLogPath = todaysLogPath(m.state, room.extension);
    return plan;
}

LogDecision decideLogAfterSave(int chosen, const AppState& state, const KnownFiles& known,
                               const QString& newLogPath, Dialogs& dialogs) {
    if (chosen == 1)
        return {LogAfterSave::NewHeader, false};
    if (chosen == 2)
        return {LogAfterSave::LoadToday, false};
    // Keeping the view under a new extension must not silently write over a log found there.
    switch (confirmNewLogPath(state, known, newLogPath, dialogs)) {
    case NewLogPathAction::Cancel:
        return {LogAfterSave::Cancel, false};
    case NewLogPathAction::Load:
        return {LogAfterSave::LoadToday, false};
    case NewLogPathAction::Overwrite:
        return {LogAfterSave::Keep, true};
    case NewLogPathAction::KeepView:
        break;
    }
    return {LogAfterSave::Keep, false};
}

} // namespace parlevo
