#pragma once
#include "core/AppState.h"
#include "durability/RecoveryJournal.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace parlevo {

class Dialogs;
class LogText;

/**
 * Feeds the run's journal from the log: every change and every new log path as it happens, a
 * new snapshot when the log has been quiet for a while and enough has come since the last one,
 * and a warning, once per failure, when the journal cannot take a change. A journal removed or
 * replaced while the run goes on (a user tidying up, a sync tool) is written again at its place
 * from the whole text, at the next change or within kWatchMs.
 */
class JournalFeed : public QObject {
public:
    /** Quiet this long after the last change, the journal compacts: never in the middle of typing. */
    static constexpr int kIdleMs = 2000;
    /** A new snapshot once the records since the last one outweigh it (at least 1 MiB)... */
    static constexpr qsizetype kCompactBytes = 1 << 20;
    /** ...or once there are so many that replaying them after a crash would take long. */
    static constexpr qsizetype kCompactEdits = 1000;

    /** How often a quiet run looks whether its journal is still at its place. */
    static constexpr int kWatchMs = 2000;

    JournalFeed(LogText& log, const AppState& state, Dialogs& dialogs, QObject* parent = nullptr);
    ~JournalFeed() override;

    RecoveryJournal& journal() { return m_journal; }
    /** Starts this run's journal at path with the log's text. */
    void begin(const QString& path);
    /** Of the text before the change, removed units from position on became added ones. */
    void edited(qsizetype position, qsizetype removed, qsizetype added);
    /** The state's LogPath changed. */
    void logPathChanged();
    /** The close is over: no more snapshots. */
    void stop();
    /** Tells the user, once until the journal takes changes again, after the change has finished. */
    void failed();

private:
    void compactWhenIdle();
    /** A journal no longer at its place is written there again, whole. */
    void keepAtItsPlace();
    /** What the journal answered to a change. */
    void took(int error);

    LogText& m_log;
    const AppState& m_state;
    Dialogs& m_dialogs;
    RecoveryJournal m_journal;
    QTimer m_idle;
    QTimer m_watch;
    bool m_warned = false;
    bool m_stopped = false;
};

} // namespace parlevo
