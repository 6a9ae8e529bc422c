// The close without a window: its questions, what reaches the disk, and the journal's fate.
#include "session/CloseLog.h"
#include "core/Cp932.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "durability/RecoveryJournal.h"
#include "formats/DailyLog.h"
#include "formats/SettingsFile.h"
#include "tests/session/StringLog.h"
#include "tests/support/StorageFixture.h"

#include <QDir>
#include <QFile>
#include <new>
#include <optional>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs closeLog over a log held in a string and over files on the disk, then checks the three
// things a close can change: the log file, the settings file and the recovery journal. Where the
// journal's fate matters, a test starts one holding the log's text, queues the answers to the
// questions, calls the close and reads the disk back. The close returns true when it was
// cancelled, so ASSERT_FALSE(close()) says that the program may end. The state, the dialogs and
// the directory are shared by the cases of a loop, so what one case leaves there has to be put
// back for the next.
const QString NL = u"\r\n"_s;
const QString kDeleted = u"ログファイルが削除されています。ログファイルを保存しますか？"_s;
const QString kRefused = u"ファイルに書き込みが出来ません。終了しますか？"_s;

struct CloseTheLog : StorageFixture {
    StringLog log;
    RecoveryJournal journal;

    void SetUp() override {
        StorageFixture::SetUp();
        // Set after the fixture's own setup, so that nothing done there can replace it.
        state.NewLine = NL;
    }
    QString journalPath() const { return recoveryJournalPath(dir.appDir()); }
    // Puts the same text into the log and into a new journal. ASSERT_EQ leaves this function but
    // not the test that called it, so after a failure the caller still runs on.
    void begin(const QString& text) {
        log.kept = text;
        ASSERT_EQ(journal.start(journalPath(), 1, state.LogDate, state.LogPath, text), 0);
    }
    // True means that the close was cancelled. The 9 passed on here is also the value the expected
    // settings are built with, so the two must change together.
    bool close(bool orderlyEnd = false) {
        return closeLog(state, known, dialogs, log, 9, journal, orderlyEnd);
    }
    QString todayLog() const { return u"log/20250103.txt"_s; }
};

// What each answer (or a close nobody answers) leaves: the log, the settings, the journal.
TEST_F(CloseTheLog, EachAnswerLeavesTheLogTheSettingsAndTheJournal) {
    // Gone means stopped and removed from the disk. The two Kept values mean stopped with the file
    // left behind, marked with the reason. Running is for a cancelled close, after which the
    // journal must go on taking changes.
    enum class Journal { Gone, KeptUnwritten, KeptDeleted, Running };
    struct Case {
        const char* what;
        bool deleted;
        int refused;                  // the error writing the log meets, or 0
        std::optional<int> pick;      // the deleted log's question: はい, いいえ, closed (2)
        // Left empty, the case expects that this question is not asked at all; the list of
        // expected messages is built from these two optionals.
        std::optional<Answer> answer; // the refused log's question
        bool orderlyEnd;
        // The first is what the close returns; the other two say whether the file exists
        // afterwards.
        bool cancelled, logWritten, settingsWritten;
        Journal journal;
    } const cases[] = {
        {"a normal close", false, 0, {}, {}, false, false, true, true, Journal::Gone},
        {"deleted, written again", true, 0, 0, {}, false, false, true, true, Journal::Gone},
        {"deleted, left deleted", true, 0, 1, {}, false, false, false, true, Journal::Gone},
        {"deleted, the question closed", true, 0, 2, {}, false, true, false, false, Journal::Running},
        {"refused, ended all the same",
         false,
         FileError::DiskFull,
         {},
         Answer::Yes,
         false,
         false,
         false,
         true,
         Journal::KeptUnwritten},
        {"refused, No",
         false,
         FileError::PermissionDenied,
         {},
         Answer::No,
         false,
         true,
         false,
         false,
         Journal::Running},
        {"refused, Cancel",
         false,
         FileError::DeviceIO,
         {},
         Answer::Cancel,
         false,
         true,
         false,
         false,
         Journal::Running},
        {"deleted, nobody answers", true, 0, {}, {}, true, false, false, true, Journal::KeptDeleted},
        {"refused, nobody answers",
         false,
         FileError::DiskFull,
         {},
         {},
         true,
         false,
         false,
         true,
         Journal::KeptUnwritten},
    };
    // The fault reads this by reference, so it is switched on just around the close. It matches
    // writes to the log's path alone, which is why the settings can still be written in a case
    // that refuses the log.
    int refusing = 0; // the error that writing today's log meets
    const QString logPath = state.LogPath;
    ScopedFileFault fault(
        [&](FileOp op, const QString& p) { return op == FileOp::OpenWrite && p == logPath ? refusing : 0; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are gone before the close, so finding one afterwards proves that this close
        // wrote it.
        QFile::remove(dir.file(todayLog()));
        QFile::remove(dir.file(u"init.ini"_s));
        dialogs.clear();
        // The flag is what brings up the question, not the missing file: the log file is missing
        // in the normal close too, and nothing is asked there.
        state.LogDeleted = c.deleted;
        // Ends with two line breaks, of which the file may keep one while the log itself keeps
        // both.
        begin(u"朝の分"_s + NL + u"大翔 > 昼"_s + NL + NL);
        QStringList asked;
        if (c.pick) {
            dialogs.pick(*c.pick);
            asked << kDeleted;
        }
        if (c.answer) {
            dialogs.answer(*c.answer);
            asked << kRefused;
        }
        refusing = c.refused;
        EXPECT_EQ(close(c.orderlyEnd), c.cancelled);
        refusing = 0;
        // For an orderly end the expected list is empty even when the log was deleted or refused:
        // nobody is there to answer, so nothing may be asked.
        EXPECT_EQ(dialogs.messages(), asked);
        EXPECT_EQ(dir.exists(todayLog()), c.logWritten);
        if (c.logWritten) {
            EXPECT_EQ(dir.read(todayLog()), toCp932(u"朝の分"_s + NL + u"大翔 > 昼"_s + NL))
                << "without the trailing line breaks but one";
        }
        EXPECT_EQ(dir.exists(u"init.ini"_s), c.settingsWritten);
        if (c.settingsWritten) {
            EXPECT_EQ(dir.read(u"init.ini"_s), settingsBytes(state, 9));
        }
        EXPECT_EQ(log.kept, u"朝の分"_s + NL + u"大翔 > 昼"_s + NL + NL) << "the log is not touched";
        const bool exists = QFile::exists(journalPath());
        switch (c.journal) {
        case Journal::Gone:
            EXPECT_FALSE(exists);
            EXPECT_FALSE(journal.running());
            break;
        case Journal::KeptUnwritten:
        case Journal::KeptDeleted: {
            // Stopped, yet the file is still there: the next start has to find both the text and
            // the reason it was kept.
            EXPECT_FALSE(journal.running());
            const JournalReplay r = replayJournal(dir.read(u"parlevo-recovery.journal"_s));
            EXPECT_EQ(r.kept, c.journal == Journal::KeptDeleted ? journal::KeptReason::LogDeleted
                                                                : journal::KeptReason::LogUnwritten);
            EXPECT_EQ(r.text, log.kept) << "for the next start";
            break;
        }
        case Journal::Running:
            EXPECT_TRUE(journal.running()) << "the run goes on";
            break;
        }
        // A cancelled case leaves its journal running; it is ended here because the next case
        // starts one at the same path.
        journal.finish();
    }
}

TEST_F(CloseTheLog, AnEmptyLogIsWrittenAsOneLineBreakAndALoneCrStays) {
    // Only a CR LF pair counts as a line break. The CR of "a\r" is therefore text, and the file
    // gets "a\r" plus one "\r\n".
    for (const auto& [text, written] : {std::pair{u""_s, QByteArray("\r\n")}, {u"a\r"_s, "a\r\r\n"}}) {
        begin(text);
        ASSERT_FALSE(close());
        EXPECT_EQ(dir.read(todayLog()), written);
    }
}

TEST_F(CloseTheLog, ARemovedLogDirectoryIsMadeAgain) {
    begin(u"残る"_s + NL);
    // Removed after the journal was started: that file lies beside the log directory, not in it,
    // and survives this.
    ASSERT_TRUE(QDir(dir.file(u"log"_s)).removeRecursively());
    ASSERT_FALSE(close());
    EXPECT_EQ(dir.read(todayLog()), toCp932(u"残る"_s + NL));
}

TEST_F(CloseTheLog, ASettingsFileThatCannotBeWrittenIsLeftAlone) {
    begin(u"残る"_s + NL);
    // Opening a directory for writing fails without a fault being set. The close must then end
    // without a word, with the log written and the journal removed.
    QDir().mkpath(dir.file(u"init.ini"_s)); // a directory where the file should be
    ASSERT_FALSE(close());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dir.exists(todayLog()));
    EXPECT_FALSE(QFile::exists(journalPath())) << "the log is on the disk";
}

// The line breaks the view ends with are left out of the file, however many, wherever the stretches
// the close reads them in are cut; the file gets one. The text is never built whole.
TEST_F(CloseTheLog, TheTrailingLineBreaksAreLeftOutWhereverTheyAreCut) {
    // Throws if the close asks for the whole text, so it must use the pieces of the snapshot. This
    // local log hides the fixture's, which is why the close() helper, bound to the fixture's, is
    // not used below.
    struct PiecesOnly : StringLog {
        QString text() const override { throw std::logic_error("the close built the text whole"); }
    } log;
    // A break is two characters, so 2048 of them make 4096, with one break fewer and one more
    // beside it. The lengths in front shift the breaks by odd and even amounts, so that a cut can
    // also fall between a CR and its LF.
    for (const qsizetype breaks : {0, 1, 2047, 2048, 2049, 5000}) {
        for (const qsizetype before : {0, 1, 4095, 4096}) {
            // The lone CR is text and must survive in front of the breaks. The x characters only
            // reserve room: with before 1 and breaks 1 the loop fills positions 2 and 3, which
            // gives "a\r\r\n".
            log.kept = QString(before, u'a') + u"\r"_s + QString(breaks * 2, u'x');
            for (qsizetype i = 0; i < breaks; ++i) {
                log.kept[before + 1 + 2 * i] = u'\r';
                log.kept[before + 2 + 2 * i] = u'\n';
            }
            ASSERT_FALSE(closeLog(state, known, dialogs, log, 9, journal, false));
            const QString expected = withoutTrailingLineBreaks(log.kept);
            ASSERT_EQ(dir.read(todayLog()), logFileBytes(expected)) << before << " + " << breaks;
        }
    }
}

// The close never builds the text whole; one with no memory even to encode a block of it is not
// written: the close asks as for a refused write, and a close nobody answers keeps the journal
// for the next start.
TEST_F(CloseTheLog, ALogWithNoMemoryToEncodeItIsNotWrittenAndItsJournalStays) {
    struct NoMemoryLog : StringLog {
        QString text() const override { throw std::bad_alloc(); }
        // Gives the true size and throws only when the pieces are taken, so the memory runs out in
        // the middle of the writing. The close must catch this itself; an exception that got out
        // would fail the test.
        TextSnapshot snapshot() const override {
            return {kept.size(), [](const TextSnapshot::Take&) { throw std::bad_alloc(); }};
        }
    } noMemory;
    const QString kept = u"残る"_s + NL;
    noMemory.kept = kept;
    // Started by hand because begin() would fill the fixture's log and not this one.
    ASSERT_EQ(journal.start(journalPath(), 1, state.LogDate, state.LogPath, kept), 0);
    dialogs.answer(Answer::No);
    EXPECT_TRUE(closeLog(state, known, dialogs, noMemory, 9, journal, false)) << "the window stays open";
    EXPECT_EQ(dialogs.messages(), QStringList{kRefused});
    // The same journal again: the No above left it running, and this close must stop it without
    // removing its file.
    EXPECT_FALSE(closeLog(state, known, dialogs, noMemory, 9, journal, true));
    EXPECT_FALSE(dir.exists(todayLog()));
    EXPECT_EQ(replayJournal(dir.read(u"parlevo-recovery.journal"_s)).text, kept);
}

} // namespace
