#pragma once
#include "core/AppState.h"

#include <QString>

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
        : m_state(state), known(known), dialogs(dialogs), clock(clock), endRequest(endRequest), log(log),
          journal(journal), orderlyEnd(orderlyEnd) {}

    /** logRead: what this run read of today's log. */
    void recoverAndBeginJournal(const FileDigest& logRead);

private:
    /** The journal's answer to the last run's journal; false when it must stay where it is. */
    bool settleOldJournal(const QString& path);
    /** Renames the last run's journal aside, with its date; the new name, or empty. */
    QString setJournalAside(const QString& path, const QString& logDate);
    bool endRequested() const;

    AppState& m_state;
    KnownFiles& known;
    Dialogs& dialogs;
    const Clock& clock;
    const EndRequest* endRequest;
    LogText& log;
    JournalFeed& journal;
    const bool& orderlyEnd;
};

} // namespace parlevo
