#pragma once
#include <QString>
#include <array>

namespace parlevo {

constexpr int kMaxParticipants = 30;
/** The direct tag: the words are written as they stand. */
inline const QString kDirectTag = QStringLiteral(">>>");
/** The ignore tag: the participant cannot post and is passed over. */
inline const QString kIgnoreTag = QStringLiteral("---");

/** The contents of a room data file. */
struct RoomData {
    QString DataVersion;
    QString RoomTitle;
    QString LogExtension;
    QString HeaderTemplate;
    QString FooterTemplate;
    QString CommentTemplate;
    QString LineTemplate;
    std::array<QString, kMaxParticipants> ParticipantName;
    std::array<QString, kMaxParticipants> ParticipantTag;

    /** Participants run from slot 0 to the first empty name. */
    int participantCount() const;
    /** Participants whose tag is neither the direct nor the ignore tag. */
    int presentCount() const;
    void clearParticipants();
};

/**
 * The log view's text that the next undo puts back. It is kept relative to the log view's
 * text at the time it is read: its first `keep` characters followed by `tail`. A post keeps
 * only a length, an undo only the removed line, so undo costs nothing at any log size.
 * It is empty (no undo available) when it stands for the empty text.
 */
struct UndoLogText {
    qsizetype keep = 0;
    QString tail;

    bool isEmpty() const { return keep == 0 && tail.isEmpty(); }
    void clear() {
        keep = 0;
        tail.clear();
    }
};

/** The one record of everything that outlives an event. */
struct AppState {
    // Constants
    QString AppVersion;
    QString NewLine;
    // Paths; each directory ends in "/"
    QString AppDir;
    QString DataDir;
    QString LogDir;
    QString LogPath;
    // Settings (init.ini)
    QString SaveDir;
    QString SaveNameTemplate;
    QString SettingsVersion;
    QString DataFileName;
    int AutoTageMode = 0;
    /** The stored font size as its field reads; Form1 converts it when it applies it. */
    QString LogFontSize;
    // What the next undo puts back
    QString UndoInput;
    UndoLogText UndoLog;
    // The window's state
    /** The first layout still has to show the end of the log. */
    bool ScrollPending = false;
    RoomData Room;
    /** The user deleted today's log; the close asks before writing it again. */
    bool LogDeleted = false;
    // Date and time parts, written by GetDateParts
    QString DateYear;
    QString DateMonth;
    QString DateDay;
    QString TimeHour;
    QString TimeMinute;
    QString TimeSecond;
    QString DateWeekday;
    QString LogDate;
};

/** The fixed values that start-up sets first. */
void setConstants(AppState& state);

/** Fills the room with the built-in sample room (List1 gets its names from the start-up). */
void makeSampleRoom(AppState& state);

} // namespace parlevo
