// Shut-down: today's log and then the settings reach the disk.
#include "session/CloseLog.h"
#include "durability/FileErrors.h"
#include "durability/RecoveryJournal.h"
#include "formats/DailyLog.h"
#include "formats/SettingsFile.h"
#include "platform/Dialogs.h"
#include "platform/QuietLog.h"
#include "session/LogOverwrite.h"
#include "session/LogText.h"
#include "session/SessionTexts.h"

#include <algorithm>
#include <new>

namespace parlevo {

using namespace session_texts;

namespace {

/** The log's length without the CR LFs it ends with (read from its end, a stretch at a time). */
qsizetype lengthWithoutTrailingLineBreaks(const LogText& log) {
    constexpr qsizetype kStretch = 4096;
    qsizetype end = log.length();
    for (;;) {
        // The stretch is even and the pairs end at the end: a stretch never begins inside one.
        const qsizetype from = std::max<qsizetype>(0, end - kStretch);
        const qsizetype kept = from + withoutTrailingLineBreaks(log.mid(from, end - from)).size();
        if (kept > from || from == 0)
            return kept;
        end = kept; // the stretch was line breaks alone: more may come before it
    }
}

} // namespace

bool closeLog(AppState& s, KnownFiles& known, Dialogs& dialogs, const LogText& log, double fontSize,
              RecoveryJournal& runJournal, bool orderlyEnd) {
    // A close by a signal or the session's end asks nothing: a deleted log stays deleted, and
    // the journal keeps the text for the next start.
    if (s.LogDeleted && !orderlyEnd) {
        // Escape or the close box keep the window open: "No" would throw the day's text away.
        const int answer = dialogs.choose(kLogDeletedQuestion, {kYes, kNo}, 2);
        if (answer == 2)
            return true;
        if (answer == 0)
            s.LogDeleted = false;
    }
    bool logWritten = false;
    if (!s.LogDeleted) {
        // The trailing line breaks go from what is written, not from the view: after a
        // cancelled close the next post still starts a line of its own. The text is written
        // from the view's pieces as it is encoded, never built whole.
        TextSnapshot text;
        qsizetype length = 0;
        bool held = true;
        try {
            text = log.snapshot();
            length = lengthWithoutTrailingLineBreaks(log);
        } catch (const std::bad_alloc&) {
            held = false; // no memory even for that: the log is not written, the journal stays
        }
        // A file at LogPath that this run did not read or write is not replaced unasked; a
        // close nobody answers keeps both.
        const LogCloseAction action = confirmLogWrite(s, known, dialogs, orderlyEnd);
        if (action == LogCloseAction::Cancel)
            return true;
        const int error = !held ? FileError::DeviceIO
                          : action == LogCloseAction::KeepBoth
                              ? writeTodayLogBeside(s, text, length, known)
                              : writeLogFile(s.LogPath, s.LogDir, text, length, known);
        logWritten = error == 0;
        // Whatever kept the log from the disk, the user decides: the day's text is only here,
        // so Enter and Escape keep the window open.
        if (!logWritten && !orderlyEnd &&
            dialogs.message(kLogRefusedQuestion, Buttons::YesNoCancel, Answer::No, Answer::Cancel) !=
                Answer::Yes)
            return true;
    }
    // The settings are the program's, not the user's text: one that cannot be written costs the
    // next start its font size and last room, so the close says nothing and goes on.
    if (const int error = WriteSettings(s, fontSize))
        qCWarning(quietLog).nospace() << "close: init.ini was not written (error " << error << ")";
    // The journal goes when the log is on disk or the user chose to leave it deleted; after a
    // failed write (or a deleted log at a close nobody answered) it stays for the next start.
    if (logWritten || (s.LogDeleted && !orderlyEnd))
        runJournal.finish();
    else
        runJournal.keep(s.LogDeleted ? journal::KeptReason::LogDeleted : journal::KeptReason::LogUnwritten);
    return false;
}

} // namespace parlevo
