/*
 * Checks that SIGTERM, SIGINT and SIGHUP end the chat window in order: log and settings are
 * written without a question, and a log that cannot be written stays in the recovery journal. A
 * raised signal passes through SignalBridge to OrderlyEnds, which closes the window once an event
 * loop runs. The tests therefore raise first and then let the loop turn in waitUntilClosed(). The
 * last two tests look at the dialogs alone: leaving the close question by Escape, and the answers
 * QuietDialogs gives when quiet.
 */
#include "chat_window/ProcessGuards.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "platform/QuietDialogs.h"
#include "platform/SignalBridge.h"
#include "platform/qt/QtDialogs.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <csignal>

using namespace parlevo;
using namespace parlevo::test;

namespace {

const QString kJournal = QStringLiteral("parlevo-recovery.journal");

/** The chat window as the program wires it: boxes that can go quiet, the signal bridge. */
struct OrderlyEnd : ChatTest {
    // One bridge serves the whole test, while openWired() makes the objects that use it anew.
    SignalBridge bridge;
    std::unique_ptr<QuietDialogs> quiet;
    std::unique_ptr<OrderlyEnds> ends;

    Form1& openWired(Dialogs& shown, bool waitExposed = true) {
        // The old form goes first, because it still refers to the dialogs and the end request that
        // are replaced below.
        form.reset();
        // A journal found after the close must come from this run and not from the one before.
        QFile::remove(dir.file(kJournal));
        quiet = std::make_unique<QuietDialogs>(shown);
        ends = std::make_unique<OrderlyEnds>(*qApp, bridge, *quiet);
        services = std::make_unique<AppServices>(
            AppServices{*quiet, clock, random, shell, dir.path(), &ends->request()});
        form = std::make_unique<Form1>(*services);
        form->Form_Load();
        if (!ends->attach(*form))
            return *form; // ended while it was being built: never shown
        form->show();
        // A window that a waiting signal closes may never count as exposed, so the test for that
        // case passes false.
        if (waitExposed) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        return *form;
    }
    /** Lets the event loop run until the window has closed (or a generous while has passed). */
    bool waitUntilClosed() const {
        // At most 500 turns of 10 ms, about five seconds. qWait() runs the event loop, without
        // which the signal would not be acted on.
        for (int i = 0; i < 500 && form->isVisible(); ++i)
            QTest::qWait(10);
        return !form->isVisible();
    }
    QString line(const QString& words) const {
        return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
    }
};

TEST_F(OrderlyEnd, EachSignalWritesTheLogAndTheSettingsWithoutAQuestion) {
    ASSERT_TRUE(bridge.installed());
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // Without these two removals the files of the previous signal could satisfy the checks of
        // the next.
        QFile::remove(dir.file(todayLogPath()));
        QFile::remove(dir.file("init.ini"));
        openWired(dialogs);
        post(QStringLiteral("シグナル"));
        ::raise(sig);
        EXPECT_TRUE(waitUntilClosed()) << sig;
        EXPECT_EQ(dir.read(todayLogPath()), toCp932(kSampleHeader + NL + line(QStringLiteral("シグナル"))))
            << sig;
        EXPECT_TRUE(dir.read("init.ini").startsWith("\"2.0\",\"sample.dat\",0,9,")) << sig;
        EXPECT_FALSE(dir.exists(kJournal)) << sig;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << sig;
    }
}

TEST_F(OrderlyEnd, ASignalOverALogThisRunDidNotReadKeepsBothWithoutAQuestion) {
    openWired(dialogs);
    post(QStringLiteral("シグナル"));
    // Written after start-up, so the file on disk is not the one this run knows. It has to stay as
    // it is, and the window's own text goes to a second file with -2 in its name.
    dir.write(todayLogPath(), "another program's\r\n");
    ::raise(SIGTERM);
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(dir.read(todayLogPath()), "another program's\r\n");
    EXPECT_EQ(dir.read("log/20250103-2.txt"), toCp932(kSampleHeader + NL + line(QStringLiteral("シグナル"))));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(OrderlyEnd, ASignalThatCameWhileTheWindowWasBuiltStillEndsIt) {
    ::raise(SIGTERM); // read by the first event loop that runs, once the window is there
    openWired(dialogs, false);
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(dir.read(todayLogPath()), toCp932(kSampleHeader + NL));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(OrderlyEnd, WhatCannotBeWrittenStaysInTheJournal) {
    // A deleted log is not written back unasked, and a refused one is not asked about.
    struct Case {
        const char* what;
        bool deleted;
        int fault;
    } cases[] = {{"deleted", true, 0}, {"refused", false, FileError::PermissionDenied}};
    for (const Case& c : cases) {
        QFile::remove(dir.file(todayLogPath()));
        openWired(dialogs);
        post(QStringLiteral("控え"));
        state().LogDeleted = c.deleted;
        const QString logPath = dir.file(todayLogPath());
        // Refuses just the opening of the log for writing; the settings and the journal are
        // written as usual. In the deleted case the fault is 0, so nothing is refused and
        // LogDeleted alone keeps the log from being written.
        ScopedFileFault fault([&](FileOp op, const QString& p) {
            return op == FileOp::OpenWrite && p == logPath ? c.fault : 0;
        });
        ::raise(SIGTERM);
        EXPECT_TRUE(waitUntilClosed()) << c.what;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.what;
        EXPECT_FALSE(dir.exists(todayLogPath())) << c.what;
        EXPECT_TRUE(dir.exists("init.ini")) << c.what;
        // The journal must give back the whole text, header and post, since no log file holds it.
        EXPECT_EQ(replayJournal(dir.read(kJournal)).text, kSampleHeader + NL + line(QStringLiteral("控え")))
            << c.what;
    }
}

TEST_F(OrderlyEnd, ASignalWhileACloseQuestionIsOpenClosesTheBoxAndTheWindow) {
    // The real boxes are needed here, because a scripted one answers at once and would never be
    // open when the signal comes.
    QtDialogs real;
    openWired(real);
    post(QStringLiteral("一"));
    state().LogDeleted = true;
    // Once the real question is up, the signal arrives; the box must go, then the window.
    bool sawBox = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // close() is held up in the box's nested event loop, where this timer goes on firing. The
        // flag makes sure that the signal is raised once.
        if (QApplication::activeModalWidget() && !sawBox) {
            sawBox = true;
            ::raise(SIGTERM);
        }
    });
    poll.start(10);
    EXPECT_FALSE(form->close()) << "the close that asked was cancelled by the box's closing";
    EXPECT_TRUE(sawBox);
    // The cancelled close left the window open; the one that the signal asks for comes when the
    // loop turns here.
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(dir.exists(todayLogPath()));
    EXPECT_EQ(replayJournal(dir.read(kJournal)).text, kSampleHeader + NL + line(QStringLiteral("一")));
}

TEST_F(OrderlyEnd, EscapeOnTheDeletedLogQuestionKeepsTheWindowOpen) {
    open();
    post(QStringLiteral("残す"));
    state().LogDeleted = true;
    dialogs.pick(-1); // Escape or the close box
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(state().LogDeleted);
    // A cancelled close writes nothing at all, not even the settings.
    EXPECT_FALSE(dir.exists("init.ini"));
    EXPECT_EQ(log(), kSampleHeader + NL + line(QStringLiteral("残す")));
    dialogs.pick(1); // いいえ: now the text is let go, and so is the journal
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(dir.exists(todayLogPath()));
    EXPECT_FALSE(dir.exists(kJournal));
}

TEST(QuietDialogs, AnswersAsEscapeWouldWithoutShowing) {
    ScriptedDialogs shown;
    QuietDialogs d(shown);
    shown.answer(Answer::Yes);
    EXPECT_EQ(d.message("q", Buttons::YesNo), Answer::Yes) << "passed on until quiet";
    d.setQuiet(true);
    // Quiet answers follow the buttons on offer: No where there is no Cancel, otherwise Cancel,
    // and Ok for a plain notice.
    EXPECT_EQ(d.message("q", Buttons::YesNo), Answer::No);
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(d.message("m", Buttons::Ok), Answer::Ok);
    // The last argument comes back as it was given, even though 7 is no index into a list of two.
    EXPECT_EQ(d.choose("c", {"a", "b"}, 7), 7);
    EXPECT_EQ(d.input("i", "default"), "");
    // The one entry is the question asked before setQuiet(true); none of the later calls reached
    // the wrapped dialogs.
    EXPECT_EQ(shown.shown.size(), 1);
}

} // namespace
