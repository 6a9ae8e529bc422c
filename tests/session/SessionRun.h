#pragma once
#include "core/Module1.h"
#include "durability/KnownFiles.h"
#include "formats/DailyLog.h"
#include "session/CloseLog.h"
#include "session/JournalFeed.h"
#include "session/JournalRecovery.h"
#include "session/StartupLoad.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"
#include "tests/session/StringLog.h"
#include "tests/support/DialogsSettled.h"
#include "tests/support/TempAppDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace parlevo::test {

/**
 * One run of the program as the chat window drives it, without the window: the start-up with
 * the recovery, changes to the log, the close. A run dropped without a close ends as a kill
 * does: its journal stays for the next start.
 */
struct SessionRun {
    SessionRun(const QString& appDir, Dialogs& dialogs, const Clock& clock)
        : dialogs(dialogs), clock(clock), services{dialogs, clock, random, shell, appDir} {}

    /** The start: settings, room and today's log, then the last run's journal and this run's. */
    void start() {
        const StartupFound found =
            loadAtStartup(m, services, known, [](int, const QStringList&) { return 0; });
        log.kept = joinedText(found.logText);
        feed = std::make_unique<JournalFeed>(log, state, dialogs);
        log.feed = feed.get();
        JournalRecovery(state, known, dialogs, clock, nullptr, log, *feed, orderlyEnd)
            .recoverAndBeginJournal(found.logRead);
        feed->journal().waitForSnapshot(); // on the disk before a test reads it
    }
    /** The close; true when it was cancelled. */
    bool close() { return closeLog(state, known, dialogs, log, 9, feed->journal(), orderlyEnd); }

    Dialogs& dialogs;
    const Clock& clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services;
    AppState state;
    Module1 m{state, dialogs, clock};
    KnownFiles known;
    /** A close nobody answers (a signal, the session's end). */
    bool orderlyEnd = false;
    StringLog log;
    std::unique_ptr<JournalFeed> feed;
};

inline const QString NL = QStringLiteral("\r\n");
/** The sample header on Friday 3 January 2025. */
inline const QString kSampleHeader = QStringLiteral("【チャット 初心者 ルーム - 2025/01/03(金)】");

/** Runs one after another over one application directory, on Friday 3 January 2025 at 9:05:07. */
struct SessionRunTest : ::testing::Test {
    TempAppDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    std::unique_ptr<SessionRun> run;

    void TearDown() override {
        run.reset(); // the journal's thread is done before the directory goes
        expectDialogsSettled(dialogs);
    }
    /** A new run over the application directory; the run before it ends as a kill would. */
    void start() {
        run.reset();
        run = std::make_unique<SessionRun>(dir.path(), dialogs, clock);
        run->start();
    }
    QString log() const { return run->log.text(); }
};

} // namespace parlevo::test
