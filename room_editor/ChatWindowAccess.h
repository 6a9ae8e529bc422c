#pragma once
#include <QString>
#include <QStringList>

namespace parlevo {

/**
 * What the room data editor changes in the chat window after saving a room: its
 * participant list, its two status labels and, by the user's choice, its log view.
 * Form1 implements it; tests can implement it with a recorder.
 */
class ChatWindowAccess {
public:
    virtual ~ChatWindowAccess() = default;
    /** Clears List1 and fills it with the names, in order. */
    virtual void setParticipantNames(const QStringList& names) = 0;
    /** Selects an index of List1 (-1: none). */
    virtual void selectParticipant(int index) = 0;
    /** Sets the captions of Label1 and Label2. */
    virtual void setStatusLabels(const QString& label1, const QString& label2) = 0;
    /** Replaces the log view's text (a change of the log view, which ends the undo). */
    virtual void setLogText(const QString& text) = 0;
    /** Puts the log view's caret at the end of its text. */
    virtual void moveLogCaretToEnd() = 0;
    /** LogPath was changed for the new room (the chat window's journal records it). */
    virtual void logPathChanged() {}
    /** The saved room was taken over: its log may have changed between text and HTML. */
    virtual void roomTakenOver() {}
};

} // namespace parlevo
