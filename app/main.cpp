#include "app/CommandLine.h"
#include "app/CommandLineExport.h"
#include "app/DesktopSetup.h"
#include "app/DisplayProbe.h"
#include "app/RunningCopy.h"
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/ProcessGuards.h"
#include "durability/InstanceLock.h"
#include "durability/NativeNames.h"
#include "platform/AppDirectory.h"
#include "platform/ProgramName.h"
#include "platform/QuietDialogs.h"
#include "platform/SignalBridge.h"
#include "platform/qt/DesktopShell.h"
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <memory>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The browser engine (Chromium, a system library) frees some objects with a size other than the
// one they were made with; that check would stop any run showing a preview inside the engine.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

/** --help, --version, an unknown option, a display that cannot be reached: the answer and its exit code. */
std::optional<int> answerBeforeAnyDisplay(int argc, char** argv) {
    const auto answer = parlevo::answerCommandLine(argc, argv);
    if (!answer)
        return std::nullopt;
    std::fputs(answer->text.c_str(), answer->toStderr ? stderr : stdout);
    return answer->exitCode;
}

/** A command-line export: no window, no application directory; its one line and exit code. */
int exportFromCommandLine(const parlevo::ExportArguments& args) {
    const parlevo::CommandLineExportResult result = parlevo::runCommandLineExport(args);
    std::fputs(result.out.c_str(), stdout);
    std::fputs(result.err.c_str(), stderr);
    return result.exitCode;
}

/**
 * One copy per application directory: listens for a second start from the moment the lock is
 * had (a copy started at the same moment asks next), or brings the running copy's window forward,
 * waiting a moment for one that has just taken the lock to listen. The exit code when this run
 * ends here; the lock stays held until the program ends.
 */
std::optional<int> claimApplicationDirectory(const parlevo::InstanceLock& lock, const QString& socket,
                                             parlevo::Dialogs& dialogs, const QString& appDir,
                                             const QByteArray& startupId, QPointer<QWidget>& shownWindow,
                                             std::unique_ptr<parlevo::RunningCopyListener>& listener) {
    using State = parlevo::InstanceLock::State;
    if (lock.state() == State::Held)
        listener = std::make_unique<parlevo::RunningCopyListener>(
            socket, [&shownWindow] { return parlevo::bringForward(shownWindow); });
    if (lock.state() == State::InUse && !lock.owner().otherComputer &&
        parlevo::askRunningCopyForward(socket)) {
        parlevo::endStartupFeedback(startupId);
        return 0;
    }
    if (!parlevo::takeApplicationDirectory(lock, dialogs, appDir))
        return 1;
    return std::nullopt;
}

/** The folder beside the program could not be used: say where the files go instead. */
void tellFolderPassedOver(parlevo::Dialogs& dialogs, const QByteArray& passedOver, const QString& appDir) {
    if (passedOver.isEmpty())
        return;
    dialogs.message(parlevo::chat_texts::programFolderPassedOver(parlevo::shownName(passedOver),
                                                                 parlevo::withTrailingSlash(appDir),
                                                                 QStringLiteral("\r\n")),
                    parlevo::Buttons::Ok);
}

/** The chat window: its start-up (questions included), then shown until it closes. */
int runChatWindow(QApplication& app, parlevo::AppServices& services, parlevo::OrderlyEnds& ends,
                  QPointer<QWidget>& shownWindow) {
    parlevo::Form1 window(services);
    window.Form_Load();
    if (!ends.attach(window))
        return 0; // ended during a start-up question: nothing to write, nothing shown
    window.show();
    shownWindow = &window;
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (const auto code = answerBeforeAnyDisplay(argc, argv))
        return *code;
    // An export from the command line runs offscreen when no display answers; the engine's and
    // Qt's notes would bury the one line a failure prints. Nothing of the browser engine runs
    // here: its module (engine/) is loaded when a preview or an HTML export first needs it.
    const auto exportArgs = parlevo::exportArguments(argc, argv);
    if (exportArgs && exportArgs->offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (exportArgs)
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

#if defined(__SANITIZE_ADDRESS__)
    // Mesa's OpenGL driver, which X11's GL integration loads, keeps allocations of its own in a
    // library it unloads at the end, where the leak check can no longer tell whose they are: a
    // sanitized build runs without it (the engine draws in software in every build).
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
    // Qt takes the launcher's startup id away; a second start that ends at once still ends its feedback.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    QApplication app(argc, argv);
    parlevo::releaseProbedDisplay(); // the application holds its own connection now
    QApplication::setApplicationName(parlevo::kProgramName);
    parlevo::setUpDesktop(app);
    if (exportArgs)
        return exportFromCommandLine(*exportArgs);
    parlevo::ignoreFileSizeSignal();

    parlevo::QtDialogs shownDialogs;
    parlevo::QuietDialogs dialogs(shownDialogs);
    // From the first box on, a signal or the session's end closes the open box and ends the run.
    parlevo::SignalBridge signalBridge;
    parlevo::OrderlyEnds ends(app, signalBridge, dialogs);
    parlevo::SystemClock clock;
    parlevo::MtRandom random;
    parlevo::DesktopShell shell;
    QByteArray passedOver;
    parlevo::AppServices services{
        dialogs, clock, random, shell, parlevo::applicationDirectory(&passedOver), &ends.request()};

    const QString socket = parlevo::runningCopySocket(services.applicationDirectory);
    const parlevo::InstanceLock lock(parlevo::withTrailingSlash(services.applicationDirectory));
    QPointer<QWidget> shownWindow; // until the window is shown, a start-up question comes forward
    std::unique_ptr<parlevo::RunningCopyListener> listener;
    if (const auto code = claimApplicationDirectory(lock, socket, dialogs, services.applicationDirectory,
                                                    startupId, shownWindow, listener))
        return *code;
    tellFolderPassedOver(dialogs, passedOver, services.applicationDirectory);
    if (ends.requested())
        return 0;
    return runChatWindow(app, services, ends, shownWindow);
}
