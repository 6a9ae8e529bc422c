// At start: the text of a run that ended without writing its log (a kill, a crash, a power cut,
// or a close that could not write it).
#include "session/JournalRecovery.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "durability/KnownFiles.h"
#include "durability/MemoryRoom.h"
#include "formats/DailyLog.h"
#include "platform/Dialogs.h"
#include "platform/EndRequest.h"
#include "session/JournalFeed.h"
#include "session/LogOverwrite.h"
#include "session/LogText.h"
#include "session/SessionTexts.h"

#include <new>

namespace parlevo {

using namespace session_texts;

namespace {

bool isLogDate(const QString& date) {
    if (date.size() != 8)
        return false;
    for (QChar c : date)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString causeOf(const JournalReplay& run) {
    if (run.kept == journal::KeptReason::LogUnwritten)
        return kRunEndedLogUnwritten;
    if (run.kept == journal::KeptReason::LogDeleted)
        return kRunEndedLogDeleted;
    return kRunNotEnded;
}

/**
 * Whether putting the restored bytes in place of the file now at the run's log path could lose
 * what that file holds: it is not the file the run read (when the journal records that), or it
 * is not the start of the restored log (when it does not: a journal of an earlier version, or a
 * log path changed during the run). A file that cannot be read could hold anything.
 */
bool replacingLoses(const JournalReplay& run, const FileBytes& now, const QByteArray& restored) {
    if (now.error == FileError::FileNotFound || now.error == FileError::PathNotFound)
        return false;
    if (now.error != 0)
        return true;
    if (run.logRead && run.logReadPath == run.logPath)
        return digestOf(now.bytes) != *run.logRead;
    return !restored.startsWith(now.bytes);
}

/** The close's three buttons, with words of the recovery: today's file changed, another day's there. */
LogCloseAction askBeforeReplacing(const QString& logPath, bool today, Dialogs& dialogs,
                                  const QString& newLine) {
    const QString beside = besidePath(logPath);
    // Escape keeps the journal aside.
    return askWriteOrKeepBoth(dialogs, today ? recoveryChangedQuestion(logPath, beside, newLine)
                                             : recoveryReplaceQuestion(logPath, beside, newLine));
}

/** The question's words on a damaged journal: how much comes back, and where the file is kept. */
QString damageNote(const JournalReplay& run, const std::optional<FileStamp>& journalStamp,
                   const QString& aside, const QString& newLine) {
    QString said;
    if (!run.partial)
        said = kJournalMended;
    else if (run.changedAtMs != 0)
        said = journalPartial(shownTime(QDateTime::fromMSecsSinceEpoch(run.changedAtMs).toLocalTime()));
    else // an older journal: the file's last change is the nearest the program knows
        said = journalPartialUntimed(
            shownTime(QDateTime::fromMSecsSinceEpoch(journalStamp ? journalStamp->modifiedNs / 1000000 : 0)
                          .toLocalTime()));
    return said + newLine + damagedJournalKept(aside);
}

/**
 * A log path a run recorded, in this folder: the journal lives in the application folder it was
 * written in, and a run's log is always in that folder's log/ folder, so a path in a folder
 * named log/ is the file of that name in today's log folder, wherever the folder was then
 * (renamed, copied, a stick mounted elsewhere, a backup restored elsewhere). Any other path is
 * left as it is; empty when the name is no file's.
 */
QString inThisFolder(const QString& recorded, const AppState& s) {
    static const QString kLogFolder = QStringLiteral("/log/");
    const qsizetype slash = recorded.lastIndexOf(u'/');
    if (slash < 0 || !QStringView(recorded).left(slash + 1).endsWith(kLogFolder))
        return recorded;
    const QString name = recorded.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return QString();
    return s.LogDir + name;
}

/** path names a file in this run's log folder. */
bool inLogFolder(const QString& path, const AppState& s) {
    return path.startsWith(s.LogDir) && path.indexOf(u'/', s.LogDir.size()) < 0 &&
           path.size() > s.LogDir.size();
}

/** The question's words on a journal that stopped taking changes: how much comes back. */
QString stoppedNote(const JournalReplay& run) {
    if (run.changedAtMs == 0)
        return kJournalStoppedUntimed;
    return journalStopped(shownTime(QDateTime::fromMSecsSinceEpoch(run.changedAtMs).toLocalTime()));
}

} // namespace

bool JournalRecovery::endRequested() const {
    return endRequest && endRequest->requested();
}

void JournalRecovery::recoverAndBeginJournal(const FileDigest& logRead) {
    // Asked to end during a question of the start: the last run's journal stays for the next.
    if (endRequested())
        return;
    const QString path = recoveryJournalPath(m_state.AppDir);
    if (pathExists(path) && !settleOldJournal(path)) {
        journal.failed(); // the old journal could not be put aside: it is not written over
        return;
    }
    if (endRequested())
        return;
    journal.journal().setClock(&clock);
    journal.journal().setRunRecords(journal::logReadRecord(m_state.LogPath, logRead));
    journal.begin(path);
}

bool JournalRecovery::settleOldJournal(const QString& path) {
    AppState& s = m_state;
    const std::optional<FileStamp> journalStamp = stampOf(path);
    FileBytes file = readWholeFile(path);
    JournalReplay run;
    try {
        if (!file.error)
            run = replayJournal(file.bytes);
    } catch (const std::bad_alloc&) {
        file.error = FileError::DeviceIO; // a journal whose text memory cannot hold is unreadable
    }
    const QString date = isLogDate(run.logDate) ? run.logDate : s.LogDate;
    QString aside; // where the old journal went, once it is put aside

    // The old journal removed, or else put aside.
    auto gone = [&] { return removeFile(path) == 0 || !setJournalAside(path, date).isEmpty(); };
    // Puts the old journal aside, once; false when it could not be moved.
    auto putAside = [&] {
        if (aside.isEmpty())
            aside = setJournalAside(path, date);
        return !aside.isEmpty();
    };
    // Puts it aside and tells the user said(where it is now), once, at this start.
    auto toldAside = [&](auto said) {
        const bool moved = putAside();
        dialogs.message(said(moved ? aside : path), Buttons::Ok);
        return moved;
    };
    if (file.error)
        return toldAside([&](const QString& at) { return journalUnreadable(file.error, at, s.NewLine); });
    if (run.blank) // nothing of any run is in it
        return gone();
    if (!run.usable)
        return toldAside([&](const QString& at) { return journalBroken(at, s.NewLine); });
    if (run.ended) // a clean close wrote the log; only the journal's removal failed
        return gone();
    // Restored into this folder even when the journal was written where the folder was before.
    run.logPath = inThisFolder(run.logPath, s);
    if (run.logRead)
        run.logReadPath = inThisFolder(run.logReadPath, s);
    if (run.logPath.isEmpty())
        return toldAside([&](const QString& at) { return journalBroken(at, s.NewLine); });
    // A path outside this folder (a journal of no run of it) is written only when the user says
    // so, and a file there is never replaced unasked.
    const bool outside = !inLogFolder(run.logPath, s);

    FileBytes logNow;
    QString text;
    QByteArray restored;
    try {
        logNow = readWholeFile(run.logPath);
        text = withoutTrailingLineBreaks(run.text);
        restored = logFileBytes(text);
    } catch (const std::bad_alloc&) {
        // No memory to compare it with the log: kept aside for a start with more, as one unreadable.
        return toldAside(
            [&](const QString& at) { return journalUnreadable(FileError::DeviceIO, at, s.NewLine); });
    }
    const bool today = run.logPath == s.LogPath;
    // Nothing to give back: the file holds the text (killed after the close wrote it), or the
    // view starts with it (killed before any change).
    const bool nothingNew =
        (logNow.error == 0 && logNow.bytes == restored) || (today && run.text == log.text());
    if (nothingNew && !run.damaged)
        return gone();
    if (run.damaged) {
        // Kept as it is before anything replaces it: what a later version could read from it.
        if (!putAside())
            return false;
        if (nothingNew) // what could be read is in the log already
            return toldAside([&](const QString& at) { return journalBroken(at, s.NewLine); });
    }
    // The old journal when the restore is over: kept when damaged, else removed.
    auto settled = [&] { return run.damaged || gone(); };
    auto keptAside = [&] {
        if (!putAside())
            return false;
        dialogs.message(recoveryKeptAside(aside), Buttons::Ok);
        return true;
    };
    // Asked to end while a question was open: nothing was answered. The journal goes back to its
    // place (a damaged one was put aside before the question), and the next start asks again.
    auto unanswered = [&] {
        if (!aside.isEmpty())
            renameFile(aside, path);
        return true;
    };
    auto written = [&](int error, const QString& writtenTo) {
        if (error == 0) {
            dialogs.message(recoveryWritten(writtenTo), Buttons::Ok);
            return settled();
        }
        return toldAside([&](const QString& at) { return recoveryWriteFailed(error, at, s.NewLine); });
    };

    const QString damage = run.damaged   ? damageNote(run, journalStamp, aside, s.NewLine)
                           : run.stopped ? stoppedNote(run)
                                         : QString();
    const int answer =
        dialogs.choose(recoveryQuestion(causeOf(run), run.logPath, damage, today, s.NewLine), {kYes, kNo}, 1);
    if (endRequested())
        return unanswered();
    if (answer != 0)
        return keptAside();

    // A file there with what the restored text lacks is not replaced unasked. Today's file that
    // this run could not read is the close's question, as for any file this run did not read.
    LogCloseAction action = LogCloseAction::Write;
    const bool somethingThere =
        logNow.error != FileError::FileNotFound && logNow.error != FileError::PathNotFound;
    if ((replacingLoses(run, logNow, restored) || (outside && somethingThere)) &&
        (!today || logNow.error == 0))
        action =
            orderlyEnd ? LogCloseAction::Cancel : askBeforeReplacing(run.logPath, today, dialogs, s.NewLine);
    if (endRequested())
        return unanswered();
    if (action == LogCloseAction::Cancel)
        return keptAside();

    AppState other = s;
    other.LogPath = run.logPath;
    other.LogDir = run.logPath.left(run.logPath.lastIndexOf(u'/') + 1);
    if (action == LogCloseAction::KeepBoth) {
        // Both stay whole: the restored log in a file of its own beside, the file as it is (in the
        // view, when it is today's).
        QString writtenTo;
        const int error = writeTodayLogBeside(other, text, known, &writtenTo);
        return written(error, writtenTo);
    }
    if (today) {
        // A text the view could not hold in the memory there goes beside today's log, as keep
        // both writes it: the view's document would not survive the allocation that fails.
        if (!memoryAvailable(shownLogBytes(run.text))) {
            QString writtenTo;
            const int error = writeTodayLogBeside(other, text, known, &writtenTo);
            return written(error, writtenTo);
        }
        // Into the view as it stood at the last change; it reaches the log at the next close.
        // This run's journal, started next, replaces the old one in one rename.
        log.setText(run.text);
        log.moveCaretToEnd();
        return true;
    }
    // Another day's log (or another room's extension): written to its own file now.
    return written(WriteTodayLog(other, text, known), run.logPath);
}

QString JournalRecovery::setJournalAside(const QString& path, const QString& logDate) {
    for (int n = 1; n <= 100; ++n) {
        const QString aside = recoveryJournalAsidePath(m_state.AppDir, logDate, n);
        if (pathExists(aside))
            continue;
        if (renameFile(path, aside) == 0)
            return aside;
        return QString();
    }
    return QString();
}

} // namespace parlevo
