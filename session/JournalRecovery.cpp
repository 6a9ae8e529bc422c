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

#include <functional>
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
    return m_endRequest && m_endRequest->requested();
}

void JournalRecovery::recoverAndBeginJournal(const FileDigest& logRead) {
    // Asked to end during a question of the start: the last run's journal stays for the next.
    if (endRequested())
        return;
    const QString path = recoveryJournalPath(m_state.AppDir);
    if (pathExists(path) && !settleOldJournal(path)) {
        m_journal.failed(); // the old journal could not be put aside: it is not written over
        return;
    }
    if (endRequested())
        return;
    m_journal.journal().setClock(&m_clock);
    m_journal.journal().setRunRecords(journal::logReadRecord(m_state.LogPath, logRead));
    m_journal.begin(path);
}

/** The last run's journal, as read, and where the settling of it stands. */
struct JournalRecovery::OldJournal {
    QString path;
    std::optional<FileStamp> stamp;
    int readError = 0;
    JournalReplay run;
    /** The day it is kept aside under. */
    QString date;
    /** Where it went once put aside; empty while it is at its place. */
    QString aside;
    /** Its log is today's in this folder; or outside this folder's log/ (no run of it wrote it). */
    bool today = false;
    bool outside = false;
    /** The file at its log path now, the restored text (without its trailing line breaks), its bytes. */
    FileBytes logNow;
    QString text;
    QByteArray restored;
    /** The file or the view holds the text already. */
    bool nothingNew = false;
};

bool JournalRecovery::settleOldJournal(const QString& path) {
    OldJournal j = readOldJournal(path);
    const QString& nl = m_state.NewLine;
    auto broken = [&](const QString& at) { return journalBroken(at, nl); };
    if (j.readError)
        return tellAside(j, [&](const QString& at) { return journalUnreadable(j.readError, at, nl); });
    if (j.run.blank) // nothing of any run is in it
        return removeOld(j);
    if (!j.run.usable)
        return tellAside(j, broken);
    if (j.run.ended) // a clean close wrote the log; only the journal's removal failed
        return removeOld(j);
    if (!placeInThisFolder(j))
        return tellAside(j, broken);
    if (!compareWithTheLog(j)) // no memory to compare it: kept aside for a start with more
        return tellAside(j,
                         [&](const QString& at) { return journalUnreadable(FileError::DeviceIO, at, nl); });
    if (j.nothingNew && !j.run.damaged)
        return removeOld(j);
    if (j.run.damaged) {
        // Kept as it is before anything replaces it: what a later version could read from it.
        if (!putAside(j))
            return false;
        if (j.nothingNew) // what could be read is in the log already
            return tellAside(j, broken);
    }
    return askAndRestore(j);
}

JournalRecovery::OldJournal JournalRecovery::readOldJournal(const QString& path) {
    OldJournal j;
    j.path = path;
    j.stamp = stampOf(path);
    FileBytes file = readWholeFile(path);
    j.readError = file.error;
    try {
        if (!file.error)
            j.run = replayJournal(file.bytes);
    } catch (const std::bad_alloc&) {
        j.readError = FileError::DeviceIO; // a journal whose text memory cannot hold is unreadable
    }
    j.date = isLogDate(j.run.logDate) ? j.run.logDate : m_state.LogDate;
    return j;
}

bool JournalRecovery::placeInThisFolder(OldJournal& j) {
    // Restored into this folder even when the journal was written where the folder was before.
    j.run.logPath = inThisFolder(j.run.logPath, m_state);
    if (j.run.logRead)
        j.run.logReadPath = inThisFolder(j.run.logReadPath, m_state);
    if (j.run.logPath.isEmpty())
        return false;
    // A path outside this folder (a journal of no run of it) is written only when the user says
    // so, and a file there is never replaced unasked.
    j.outside = !inLogFolder(j.run.logPath, m_state);
    j.today = j.run.logPath == m_state.LogPath;
    return true;
}

bool JournalRecovery::compareWithTheLog(OldJournal& j) {
    try {
        j.logNow = readWholeFile(j.run.logPath);
        j.text = withoutTrailingLineBreaks(j.run.text);
        j.restored = logFileBytes(j.text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Nothing to give back: the file holds the text (killed after the close wrote it), or the
    // view starts with it (killed before any change).
    j.nothingNew =
        (j.logNow.error == 0 && j.logNow.bytes == j.restored) || (j.today && j.run.text == m_log.text());
    return true;
}

bool JournalRecovery::askAndRestore(OldJournal& j) {
    const QString& nl = m_state.NewLine;
    const QString damage = j.run.damaged   ? damageNote(j.run, j.stamp, j.aside, nl)
                           : j.run.stopped ? stoppedNote(j.run)
                                           : QString();
    const int answer = m_dialogs.choose(recoveryQuestion(causeOf(j.run), j.run.logPath, damage, j.today, nl),
                                        {kYes, kNo}, 1);
    if (endRequested())
        return unanswered(j);
    if (answer != 0)
        return keptAside(j);

    // A file there with what the restored text lacks is not replaced unasked. Today's file that
    // this run could not read is the close's question, as for any file this run did not read.
    LogCloseAction action = LogCloseAction::Write;
    const bool somethingThere =
        j.logNow.error != FileError::FileNotFound && j.logNow.error != FileError::PathNotFound;
    if ((replacingLoses(j.run, j.logNow, j.restored) || (j.outside && somethingThere)) &&
        (!j.today || j.logNow.error == 0))
        action =
            m_orderlyEnd ? LogCloseAction::Cancel : askBeforeReplacing(j.run.logPath, j.today, m_dialogs, nl);
    if (endRequested())
        return unanswered(j);
    if (action == LogCloseAction::Cancel)
        return keptAside(j);
    return restore(j, action);
}

bool JournalRecovery::restore(OldJournal& j, LogCloseAction action) {
    AppState other = m_state;
    other.LogPath = j.run.logPath;
    other.LogDir = j.run.logPath.left(j.run.logPath.lastIndexOf(u'/') + 1);
    // Both stay whole: the restored log in a file of its own beside, the file as it is (in the
    // view, when it is today's). A text the view could not hold in the memory there goes beside
    // today's log too: the view's document would not survive the allocation that fails.
    if (action == LogCloseAction::KeepBoth || (j.today && !memoryAvailable(shownLogBytes(j.run.text)))) {
        QString writtenTo;
        const int error = writeTodayLogBeside(other, j.text, m_known, &writtenTo);
        return written(j, error, writtenTo);
    }
    if (j.today) {
        // Into the view as it stood at the last change; it reaches the log at the next close.
        // This run's journal, started next, replaces the old one in one rename.
        m_log.setText(j.run.text);
        m_log.moveCaretToEnd();
        return true;
    }
    // Another day's log (or another room's extension): written to its own file now.
    return written(j, WriteTodayLog(other, j.text, m_known), j.run.logPath);
}

bool JournalRecovery::removeOld(OldJournal& j) {
    return removeFile(j.path) == 0 || !setJournalAside(j.path, j.date).isEmpty();
}

bool JournalRecovery::putAside(OldJournal& j) {
    if (j.aside.isEmpty())
        j.aside = setJournalAside(j.path, j.date);
    return !j.aside.isEmpty();
}

bool JournalRecovery::tellAside(OldJournal& j, const std::function<QString(const QString& at)>& said) {
    const bool moved = putAside(j);
    m_dialogs.message(said(moved ? j.aside : j.path), Buttons::Ok);
    return moved;
}

bool JournalRecovery::keptAside(OldJournal& j) {
    if (!putAside(j))
        return false;
    m_dialogs.message(recoveryKeptAside(j.aside), Buttons::Ok);
    return true;
}

bool JournalRecovery::unanswered(OldJournal& j) {
    // Asked to end while a question was open: nothing was answered. The journal goes back to its
    // place (a damaged one was put aside before the question), and the next start asks again.
    if (!j.aside.isEmpty())
        renameFile(j.aside, j.path);
    return true;
}

bool JournalRecovery::written(OldJournal& j, int error, const QString& writtenTo) {
    if (error != 0)
        return tellAside(j,
                         [&](const QString& at) { return recoveryWriteFailed(error, at, m_state.NewLine); });
    m_dialogs.message(recoveryWritten(writtenTo), Buttons::Ok);
    // The old journal when the restore is over: kept when damaged, else removed.
    return j.run.damaged || removeOld(j);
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
