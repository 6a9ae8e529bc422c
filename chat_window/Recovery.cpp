// At start: the text of a run that ended without writing its log (a kill, a crash, a power cut).
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "storage/DailyLog.h"
#include "storage/FileAccess.h"
#include "storage/JournalFormat.h"
#include "storage/LogOverwrite.h"
#include "storage/RecoveryJournal.h"
#include "toolkit/widgets/LogView.h"

#include <QCoreApplication>

namespace parlevo {

using namespace chat_texts;

namespace {

/** Whether the log file already holds exactly what a close of that run would have written. */
bool logFileHolds(const JournalReplay& run) {
    const FileBytes file = readWholeFile(run.logPath);
    return file.error == 0 && file.bytes == LogFileBytes(WithoutTrailingLineBreaks(run.text));
}

bool isLogDate(const QString& date) {
    if (date.size() != 8)
        return false;
    for (QChar c : date)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

void Form1::recoverAndBeginJournal() {
    // Asked to end during a question of the start: the last run's journal stays for the next.
    if (services.endRequested())
        return;
    const QString path = recoveryJournalPath(m_state.AppDir);
    if (pathExists(path) && !settleOldJournal(path)) {
        journalFailed(); // the old journal could not be put aside: it is not written over
        return;
    }
    if (services.endRequested())
        return;
    if (m_journal->start(path, static_cast<std::uint64_t>(QCoreApplication::applicationPid()),
                         m_state.LogDate, m_state.LogPath, Text1->text()) != 0)
        journalFailed();
}

bool Form1::settleOldJournal(const QString& path) {
    AppState& s = m_state;
    const FileBytes file = readWholeFile(path);
    const JournalReplay run = file.error ? JournalReplay{} : replayJournal(file.bytes);
    const QString date = isLogDate(run.logDate) ? run.logDate : s.LogDate;
    if (!run.usable) // nothing to restore, yet nothing of it is thrown away either
        return !setJournalAside(path, date).isEmpty();
    if (run.ended || logFileHolds(run))
        return removeFile(path) == 0 || !setJournalAside(path, date).isEmpty();

    const bool today = run.logPath == s.LogPath;
    const int answer =
        services.dialogs.choose(recoveryQuestion(run.logPath, today, s.NewLine), {kYes, kNo}, 1);
    if (services.endRequested())
        return true; // not answered: asked again at the next start
    if (answer != 0) {
        const QString aside = setJournalAside(path, date);
        if (aside.isEmpty())
            return false;
        services.dialogs.message(recoveryKeptAside(aside), Buttons::Ok);
        return true;
    }
    if (today) {
        // Into the view as it stood at the last change; it reaches the log at the next close.
        // This run's journal, started next, replaces the old one in one rename.
        Text1->setText(run.text);
        Text1->moveCaretToEnd();
        return true;
    }
    // Another day's log (or another room's extension): written to its own file now, asking
    // first when a file is there (this run has read none).
    AppState other = s;
    other.LogPath = run.logPath;
    other.LogDir = run.logPath.left(run.logPath.lastIndexOf(u'/') + 1);
    const LogCloseAction action = confirmLogWrite(other, services.dialogs, m_orderlyEnd);
    if (services.endRequested())
        return true;
    if (action == LogCloseAction::Cancel) {
        const QString aside = setJournalAside(path, date);
        if (aside.isEmpty())
            return false;
        services.dialogs.message(recoveryKeptAside(aside), Buttons::Ok);
        return true;
    }
    QString writtenTo = run.logPath;
    const QString text = WithoutTrailingLineBreaks(run.text);
    const int error = action == LogCloseAction::KeepBoth ? WriteTodayLogBeside(other, text, &writtenTo)
                                                         : WriteTodayLog(other, text);
    if (error == 0) {
        services.dialogs.message(recoveryWritten(writtenTo), Buttons::Ok);
        return removeFile(path) == 0 || !setJournalAside(path, date).isEmpty();
    }
    const QString aside = setJournalAside(path, date);
    services.dialogs.message(recoveryWriteFailed(error, aside.isEmpty() ? path : aside, s.NewLine),
                             Buttons::Ok);
    return !aside.isEmpty();
}

QString Form1::setJournalAside(const QString& path, const QString& logDate) {
    const QString stem = m_state.AppDir + QStringLiteral("parlevo-recovery-") + logDate;
    for (int n = 1; n <= 100; ++n) {
        const QString aside =
            stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + QStringLiteral(".journal");
        if (pathExists(aside))
            continue;
        if (renameFile(path, aside) == 0)
            return aside;
        return QString();
    }
    return QString();
}

} // namespace parlevo
