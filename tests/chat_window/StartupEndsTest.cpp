// The start before the window shows: the directory's lock, and the ends that come while a
// start-up question is open.
#include "chat_window/ProcessGuards.h"
#include "durability/FileErrors.h"
#include "durability/InstanceLock.h"
#include "durability/JournalFormat.h"
#include "durability/RecoveryJournal.h"
#include "platform/QuietDialogs.h"
#include "platform/SignalBridge.h"
#include "platform/qt/QtDialogs.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>
#include <csignal>
#include <functional>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Relative to the test's directory. Comparing the directory's journals with just this name also
// shows that no second one was made.
const QString kJournal = QStringLiteral("parlevo-recovery.journal");

// A lock as a copy of this program on this computer writes it, one value a line: process ID,
// program file name, host name, machine ID, boot ID. The cases below change single values to get
// the lock of another computer or of an ended run.
QByteArray lockOf(qint64 pid, const QString& host) {
    return QByteArray::number(pid) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' + host.toUtf8() +
           '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

struct StartLock : ChatTest {};

// Each case puts something under the lock's name and may make one file operation on it fail. The
// start must then be refused with exactly one message, and the files must stay. At the end the
// same call succeeds on a free directory.
TEST_F(StartLock, EachLockFoundIsToldForWhatItIsAndNothingIsTouched) {
    // The test's own process ID, so the process named in the lock is certain to be running.
    const QString self = QString::number(::getpid());
    const QString lock = dir.file("parlevo.lock");
    const QString tail = QStringLiteral("このファイルを削除してから、もう一度起動してください。");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        FileOp failing; // made to fail with 70 on the lock file
        QString said;
    } cases[] = {
        {"a running copy",
         [&] { dir.write("parlevo.lock", lockOf(::getpid(), QSysInfo::machineHostName())); }, FileOp::List,
         QStringLiteral("このフォルダのParlevoはすでに起動しています（プロセスID ") + self +
             QStringLiteral("）。") + NL + dir.appDir()},
        {"another computer's copy",
         [&] {
             // The process ID is that of a running process here too, but the host, machine and
             // boot differ. The message must name pc2 instead of calling it a copy on this
             // computer.
             dir.write("parlevo.lock",
                       QByteArray::number(::getpid()) + "\nparlevo\npc2\nits-machine\nits-boot\n");
         },
         FileOp::List,
         QStringLiteral(
             "このフォルダのParlevoは、別のコンピュータ（pc2）ですでに起動しています（プロセスID ") +
             self + QStringLiteral("）。") + NL + dir.appDir() + NL +
             QStringLiteral("そのコンピュータのParlevoが終了しているなら、次のファイルを削除してから起動して"
                            "ください。") +
             NL + lock},
        {"a dead run's lock that cannot be removed",
         [&] {
             // Only the program name is replaced. The process ID is in use, but by a program of
             // another name, so the lock counts as left by a dead run. Its removal is then made to
             // fail.
             dir.write("parlevo.lock",
                       lockOf(::getpid(), QSysInfo::machineHostName())
                           .replace(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8(),
                                    "an-ended-program"));
         },
         FileOp::Remove,
         QStringLiteral("このフォルダのロックファイルを引き継げないため、起動できません。") + NL + lock + NL +
             QStringLiteral("前回のParlevo（プロセスID ") + self +
             QStringLiteral(
                 "）が残したロックファイルを削除できません（エラー70: アクセスが拒否されました）。") +
             NL + tail},
        {"a lock that cannot be read, the last run's journal kept",
         [&] {
             // The read is made to fail, so the content does not matter. The journal beside it is
             // what adds the last sentence, that the earlier log can still be restored.
             dir.write("parlevo.lock", "");
             dir.write(kJournal, "journal");
         },
         FileOp::OpenRead,
         QStringLiteral("このフォルダのロックファイルを引き継げないため、起動できません。") + NL + lock + NL +
             QStringLiteral("ロックファイルを読み取れません（エラー70: アクセスが拒否されました）。") + NL +
             tail + NL + QStringLiteral("前回のログの控えは残してあり、そのときに復元できます。")},
        {"a file of that name far larger than a lock",
         [&] { dir.write("parlevo.lock", QByteArray(5000, 'x')); }, FileOp::List,
         QStringLiteral("このフォルダのロックファイルを引き継げないため、起動できません。") + NL + lock + NL +
             QStringLiteral("この名前のファイルは、ロックファイルではありません。") + NL + tail},
        {"a directory of the lock's name", [&] { QDir().mkpath(lock); }, FileOp::List,
         QStringLiteral("このフォルダのロックファイルを引き継げないため、起動できません。") + NL + lock + NL +
             QStringLiteral(
                 "ロックファイルの名前のフォルダがあります（エラー70: アクセスが拒否されました）。") +
             NL + QStringLiteral("このフォルダを別の場所に移してから、もう一度起動してください。")},
    };
    for (const Case& c : cases) {
        // The case before may have left a directory or a file under this name, and each of the two
        // calls removes only its own kind.
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        QFile::remove(dir.file(kJournal));
        c.prepare();
        // Looks like the unfinished write of another copy. A refused start must leave it alone,
        // since that copy may still be at work; the successful start at the end removes it.
        dir.write(".parlevo-AbC123", "a write of the other copy");
        dialogs.clear();
        // The fault has to be in place before the lock is taken on the next lines, and it ends
        // with the round, so the clean-up of the next round is not hit by it.
        ScopedFileFault fault([&](FileOp op, const QString& p) {
            return op == c.failing && p == lock ? FileError::PermissionDenied : 0;
        });
        const InstanceLock taken(dir.appDir());
        EXPECT_FALSE(takeApplicationDirectory(taken, dialogs, dir.path())) << c.what;
        EXPECT_EQ(dialogs.messages(), QStringList{c.said}) << c.what;
        EXPECT_TRUE(dir.exists(".parlevo-AbC123")) << c.what << ": nothing is touched";
        EXPECT_TRUE(QFileInfo::exists(lock)) << c.what;
    }
    // Once the lock is free, the run goes on without a word, and a killed run's leftovers go.
    QDir(lock).removeRecursively();
    dialogs.clear();
    // The journal and the lock are gone by now, so nothing is left to report. Only the leftover
    // temporary file remains, and this start clears it away.
    const InstanceLock free(dir.appDir());
    EXPECT_TRUE(takeApplicationDirectory(free, dialogs, dir.path()));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(dir.exists(".parlevo-AbC123"));
}

/** Passes each box on to the real one (a QMessageBox, offscreen) and keeps its prompt. */
struct RealBoxes : Dialogs {
    QtDialogs real;
    QStringList prompts;
    using Dialogs::choose;
    using Dialogs::message;
    Answer message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) override {
        // Noted before the call, which returns only when the box has closed. A box that a signal
        // closes is counted this way too.
        prompts << prompt;
        return real.message(prompt, buttons, enter, escape);
    }
    int choose(const QString& prompt, const QStringList& captions, int enter, int closed) override {
        prompts << prompt;
        return real.choose(prompt, captions, enter, closed);
    }
    QString input(const QString& prompt, const QString& defaultText) override {
        prompts << prompt;
        return real.input(prompt, defaultText);
    }
    QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override {
        // This method has no prompt, so the caption stands in for it.
        prompts << caption;
        return real.saveFileName(caption, proposed, filter);
    }
};

/** Sends the process a signal when the n-th box shows; the boxes before it are answered はい. */
class SignalAtBox : public QObject {
public:
    // Installed on the application, the filter sees the events of all its objects, so it finds
    // boxes that are created deep inside the start-up code.
    SignalAtBox(int n, int signalNumber) : m_n(n), m_signal(signalNumber) { qApp->installEventFilter(this); }
    ~SignalAtBox() override { qApp->removeEventFilter(this); }
    SignalAtBox(const SignalAtBox&) = delete;
    SignalAtBox& operator=(const SignalAtBox&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        // Counting starts at 1. With n = 2 the first box gets its はい below, and the second gets
        // the signal. raise() returns only after the signal's handler has run.
        if (++m_seen == m_n) {
            ::raise(m_signal);
            return false;
        }
        // The click is queued, so it comes once the box is up and its event loop runs, and not in
        // the middle of its show event.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("はい"))
                QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
        // False on every path: the filter only watches, and the box still handles its own show
        // event.
        return false;
    }

private:
    int m_n;
    int m_signal;
    int m_seen = 0;
};

/** The chat window built as the program builds it: real boxes that can go quiet, the ends connected first. */
struct StartupEnds : ChatTest {
    SignalBridge bridge;
    RealBoxes boxes;
    std::unique_ptr<QuietDialogs> quiet;
    std::unique_ptr<OrderlyEnds> ends;
    std::unique_ptr<ScopedFileFault> fault;

    // The window is a member of the base class and would outlive the members declared here,
    // although it uses them through its services. So it is destroyed first.
    void TearDown() override {
        form.reset();
        ChatTest::TearDown();
    }
    /** Builds the window; false when an end came while it was built (it is then never shown). */
    bool startWired() {
        // The old window goes before the objects it refers to are replaced.
        form.reset();
        quiet = std::make_unique<QuietDialogs>(boxes);
        // Made before the window loads, so that an end during a start-up question is already
        // caught. The services carry its request into the window.
        ends = std::make_unique<OrderlyEnds>(*qApp, bridge, *quiet);
        services = std::make_unique<AppServices>(
            AppServices{*quiet, clock, random, shell, dir.path(), &ends->request()});
        form = std::make_unique<Form1>(*services);
        // The start-up questions are asked inside this call, so the signal arrives before it
        // returns.
        form->Form_Load();
        return ends->attach(*form);
    }
    /** A run that posts the words and then ends as a kill would: no close, its journal left. */
    void killedRunPosting(const QString& words) {
        open();
        post(words);
        form.reset();
        dialogs.clear();
    }
    // The pattern also matches copies set aside under longer names, and hidden files are listed
    // too. Sorting by name gives the comparison a fixed order.
    QStringList journals() const {
        return QDir(dir.path()).entryList({"parlevo-recovery*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString line(const QString& words) const {
        return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
    }
};

// Each round prepares a directory, starts the program, sends the signal in the given box and
// compares the files with those from before. A second start with scripted answers then shows that
// the text can still be restored.
TEST_F(StartupEnds, ASignalDuringAStartUpQuestionClosesItAndEndsTheRunKeepingTheJournal) {
    const QString yesterday = QStringLiteral("log/20250102.txt");
    struct Case {
        const char* what;
        int signalNumber;
        int box; // the box the signal comes in
        std::function<void(StartupEnds&)> prepare;
    } cases[] = {
        {"the room data question", SIGHUP, 1,
         [](StartupEnds& t) {
             t.killedRunPosting(QStringLiteral("一"));
             const QString room = t.dir.file("data/sample.dat");
             // Captured by value: the fault is kept in the fixture and is used long after this
             // function has returned. Refusing the room file brings the room question up before
             // the recovery question.
             t.fault = std::make_unique<ScopedFileFault>([room](FileOp op, const QString& p) {
                 return op == FileOp::OpenRead && p == room ? FileError::PermissionDenied : 0;
             });
         }},
        {"the recovery question", SIGTERM, 1,
         [](StartupEnds& t) { t.killedRunPosting(QStringLiteral("一")); }},
        {"the recovery question over a damaged journal (set aside while it is asked)", SIGTERM, 1,
         [](StartupEnds& t) {
             t.killedRunPosting(QStringLiteral("一"));
             QFile f(t.dir.file(kJournal));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(QByteArray(40, '\x5A')); // a torn record after the last whole one
         }},
        {"the question over another day's log, after the restore was asked for", SIGINT, 2,
         [&](StartupEnds& t) {
             // The log on disk differs from what the journal holds for the same day, which leads
             // to a second question after the restore. The first box is answered はい, so the signal
             // comes in the second.
             t.dir.write(yesterday, "by hand\r\n");
             RecoveryJournal j;
             // A failing ASSERT leaves only this lambda, not the test. The check for an empty
             // journal after prepare() stops the test in that case.
             ASSERT_EQ(j.start(recoveryJournalPath(t.dir.appDir()), 1, "20250102", t.dir.appDir() + yesterday,
                               QStringLiteral("昨日の分") + NL),
                       0);
             // Leaves the journal on disk when j goes out of scope, as a killed run would.
             j.keep();
         }},
    };
    for (const Case& c : cases) {
        // Journals and settings left by the round before would falsify the checks below, which
        // expect one journal and no init.ini.
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        QFile::remove(dir.file("init.ini"));
        c.prepare(*this);
        const QByteArray journalBefore = dir.read(kJournal);
        const QByteArray yesterdayBefore = dir.read(yesterday);
        // With an empty journal the comparisons after the start would prove nothing.
        ASSERT_FALSE(journalBefore.isEmpty()) << c.what;
        boxes.prompts.clear();
        {
            // The block takes the filter off again before the second start, whose boxes must not
            // get a signal.
            SignalAtBox at(c.box, c.signalNumber);
            EXPECT_FALSE(startWired()) << c.what << ": ended at once";
        }
        // The room file has to be readable again, or the second start would ask about it instead
        // of going on to the recovery.
        fault.reset();
        // As many prompts as the number of the box with the signal: one, or two in the case of the
        // other day's log.
        EXPECT_EQ(boxes.prompts.size(), c.box) << c.what << ": nothing asked after the signal";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
        EXPECT_FALSE(form->isVisible()) << c.what;
        EXPECT_FALSE(dir.exists("init.ini")) << c.what << ": nothing written";
        EXPECT_FALSE(dir.exists(todayLogPath())) << c.what;
        EXPECT_EQ(journals(), QStringList{kJournal}) << c.what << ": nothing set aside";
        EXPECT_EQ(dir.read(kJournal), journalBefore) << c.what << ": the journal as it was";
        EXPECT_EQ(dir.read(yesterday), yesterdayBefore) << c.what;
        // value(0) gives an empty string if nothing was asked, so a failed check above does not
        // turn into a crash here.
        const QString interrupted = boxes.prompts.value(0);
        // SIGHUP is used only in the room data case. There the first box was not the recovery
        // question, so its prompt cannot be compared with the one from the next start.
        const bool recoveryAsked = c.signalNumber != SIGHUP;
        form.reset();

        // The next start asks the same, and the text comes back.
        dialogs.pick(0);
        if (c.box == 2)
            dialogs.pick(1); // 両方残す
        keepJournal = true;
        open();
        keepJournal = false;
        ASSERT_FALSE(dialogs.shown.isEmpty()) << c.what;
        if (recoveryAsked) {
            EXPECT_EQ(dialogs.shown[0].prompt, interrupted) << c.what;
        }
        if (c.box == 2) {
            // Keeping both leaves the file written by hand as it was and puts the restored text
            // beside it under the same day with "-2".
            EXPECT_EQ(dir.read(yesterday), "by hand\r\n");
            EXPECT_EQ(dir.read("log/20250102-2.txt"), toCp932(QStringLiteral("昨日の分") + NL));
        } else {
            EXPECT_EQ(log(), kSampleHeader + NL + line(QStringLiteral("一"))) << c.what;
        }
        ASSERT_TRUE(form->close());
        dialogs.clear();
        // The close has written today's log. It must go, because the next round checks that the
        // interrupted start wrote none.
        QFile::remove(dir.file(todayLogPath()));
    }
}

} // namespace
