#pragma once
#include "core/Module1.h"
#include "durability/FileAccess.h"
#include "durability/KnownFiles.h"
#include "formats/RoomFile.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QString>

namespace parlevo {

// The room data editor's OK as decisions over the fields as typed: what may be saved, under
// which names, and what becomes of the log view. The editor asks and shows; nothing here
// touches a window.

/** The editor's fields when OK is pressed. */
struct RoomFields {
    /** Text1 as typed, and the file Load or the picker put there (its bytes and how it shows). */
    QString dataFileName;
    FileEntry loadedName;
    QString title;
    QString extension;
    QString header;
    QString footer;
    QString comment;
    QString line;
    QList<Participant> participants;
};

/** Why a room cannot be saved as typed; None when it can. */
enum class RoomRefusal { None, NoDataFileName, NoParticipants, UnstorableFileName, UnstorableExtension };

/** The room to write and the names it is stored under, or why not. */
struct RoomSavePlan {
    RoomRefusal refusal = RoomRefusal::None;
    /** The characters CP932 cannot hold, for the two Unstorable refusals. */
    QString unstorable;
    /** The room data file's name as stored (filters applied, or the loaded file's own name). */
    QString fileName;
    /** What WriteRoomFile writes: "%T" taken out of the title, the extension made usable. */
    RoomToWrite room;
    /** The warnings OK shows before writing: no "%Q" in the comment format, "%T" in the title. */
    bool warnNoWords = false;
    bool warnTitleHadT = false;
    /** Today's log path under the new extension. */
    QString newLogPath;
};

/**
 * Checks the fields and works out the stored names: a data file name and participants are
 * needed; both names must survive CP932 (a decomposed name is taken composed); the name as it
 * was loaded goes to the file it came from, whatever bytes name it.
 */
RoomSavePlan planRoomSave(Module1& m, const RoomFields& fields);

/** What saving does to the log view afterwards. */
enum class LogAfterSave { Keep, NewHeader, LoadToday, Cancel };

/** What the close may do with the log left at the new path: Overwrite lets it be replaced. */
struct LogDecision {
    LogAfterSave action = LogAfterSave::Keep;
    bool overwriteAtClose = false;
};

/**
 * The log view after the save. chosen is the editor's 編集中のログ (0 leave it, 1 clear, 2 load
 * today's log). Leaving it under a new extension whose log is there asks first (confirmNewLogPath):
 * load it, keep the view and let the close write over it, or cancel the save.
 */
LogDecision decideLogAfterSave(int chosen, const AppState& state, const KnownFiles& known,
                               const QString& newLogPath, Dialogs& dialogs);

} // namespace parlevo
