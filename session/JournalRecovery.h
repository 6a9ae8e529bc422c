#pragma once
#include "core/AppState.h"
#include "session/LogOverwrite.h"

#include <QString>
#include <functional>

namespace parlevo {

class Clock;
class Dialogs;
class EndRequest;
class JournalFeed;
class KnownFiles;
class LogText;
struct FileDigest;

/**
 * At start: offers the text of a run that ended without writing its log (a kill, a crash, a
 * power cut, or a close that could not write it), then starts this run's journal.
 */
class JournalRecovery {
public:
    /**
     * log: today's log as this run read it; known: the files this run read or wrote, which a
     * restored log written now joins; orderlyEnd: set while the start runs when the run is to
     * end without questions (read at each question).
     */
    JournalRecovery(AppState& state, KnownFiles& known, Dialogs& dialogs, const Clock& clock,
                    const EndRequest* endRequest, LogText& log, JournalFeed& journal, const bool& orderlyEnd)
        : m_state(state), m_known(known), m_dialogs(dialogs), m_clock(clock), m_endRequest(endRequest),
          m_log(log), m_journal(journal), m_orderlyEnd(orderlyEnd) {}

    /** logRead: what this run read of today's log. */
    void recoverAndBeginJournal(const FileDigest& logRead);

private:
    struct OldJournal;
    /**
     * The program's answer to the last run's journal, in steps: read it; remove it when it holds
     * nothing to give back; else ask, restore, and remove or keep it aside. False when it must
     * stay where it is (it could not be put aside).
     */
    bool settleOldJournal(const QString& path);
    OldJournal readOldJournal(const QString& path);
    /** Its log paths taken into this folder; false when its log path names no file. */
    bool placeInThisFolder(OldJournal& j);
    /** Reads the log there and encodes the restored text; false when memory cannot hold them. */
    bool compareWithTheLog(OldJournal& j);
    /** The recovery question, and the replace question when a file there would lose something. */
    bool askAndRestore(OldJournal& j);
    /** Into the view (today's), beside today's log, or into another day's file. */
    bool restore(OldJournal& j, LogCloseAction action);
    /** Removed, or else put aside. */
    bool removeOld(OldJournal& j);
    /** Put aside, once; false when it could not be moved. */
    bool putAside(OldJournal& j);
    /** Put aside, and the user told said(where it is now). */
    bool tellAside(OldJournal& j, const std::function<QString(const QString& at)>& said);
    /** Declined or cancelled: put aside, and said where. */
    bool keptAside(OldJournal& j);
    /** Asked to end during a question: back at its place for the next start. */
    bool unanswered(OldJournal& j);
    /** After a restore written to a file: said where, or why not. */
    bool written(OldJournal& j, int error, const QString& writtenTo);
    /** Renames the last run's journal aside, with its date; the new name, or empty. */
    QString setJournalAside(const QString& path, const QString& logDate);
    bool endRequested() const;

    AppState& m_state;
    KnownFiles& m_known;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    const EndRequest* m_endRequest;
    LogText& m_log;
    JournalFeed& m_journal;
    const bool& m_orderlyEnd;
};

} // namespace parlevo
