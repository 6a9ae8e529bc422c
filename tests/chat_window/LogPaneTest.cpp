// The log pane on its own: the preview shown for each kind of room as the user last chose,
// kept across runs; and a window whose start-up never ran writes nothing at its close.
#include "chat_window/LogPane.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QSignalSpy>

namespace parlevo::test {
namespace {

// Builds the pane's services from test doubles and a temporary directory, with no chat window. The
// services member is made from the members above it, so it has to stay declared after them.
struct LogPaneAlone : ::testing::Test {
    TempAppDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services{dialogs, clock, random, shell, dir.path()};
    void TearDown() override { expectDialogsSettled(dialogs); }
};

TEST_F(LogPaneAlone, ThePreviewForEachKindOfRoomIsTheUsersLastChoiceAcrossRuns) {
    {
        // Lives in this block alone, so the second pane can learn the choices only from what
        // saveState() stored.
        LogPane pane(services, nullptr);
        pane.readState();
        QSignalSpy shown(&pane, &LogPane::previewShownChanged);
        pane.showPreviewForRoom(true);
        EXPECT_TRUE(pane.previewShown()) << "an HTML room shows it unless the user said otherwise";
        pane.showPreviewForRoom(false);
        EXPECT_FALSE(pane.previewShown()) << "a plain-text room does not";
        pane.togglePreview(false);
        EXPECT_TRUE(pane.previewShown());
        pane.showPreviewForRoom(true);
        pane.togglePreview(true);
        EXPECT_FALSE(pane.previewShown());
        // One signal for each of the five calls. It comes even when nothing changes, as in the
        // second showPreviewForRoom(true), where the preview was already on.
        ASSERT_EQ(shown.size(), 5);
        EXPECT_EQ(shown.last().at(0).toBool(), false);
        pane.saveState();
    }
    LogPane next(services, nullptr);
    next.readState();
    // Both stored choices are the reverse of the defaults, so a pane that had read nothing would
    // fail both checks.
    next.showPreviewForRoom(false);
    EXPECT_TRUE(next.previewShown()) << "the choice for plain-text rooms came back";
    next.showPreviewForRoom(true);
    EXPECT_FALSE(next.previewShown()) << "and the one for HTML rooms";
}

struct UnstartedWindow : ChatTest {};

TEST_F(UnstartedWindow, ClosesWritingNothing) {
    // The form is built by hand and Form_Load() is not called, so it has no settings or log of its
    // own to store.
    services = std::make_unique<AppServices>(AppServices{dialogs, clock, random, shell, dir.path()});
    form = std::make_unique<Form1>(*services);
    EXPECT_TRUE(form->close());
    // Destroyed before the checks, so that a file written by the destructor would be noticed too.
    form.reset();
    EXPECT_FALSE(dir.exists(QStringLiteral("init.ini")));
    EXPECT_FALSE(dir.exists(QStringLiteral("log")));
    EXPECT_FALSE(dir.exists(QStringLiteral("parlevo-recovery.journal")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
} // namespace parlevo::test
