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

#if defined(__SANITIZE_ADDRESS__)
// The browser engine (Chromium, a system library) frees some objects with a size other than the
// one they were made with; that check would stop any run showing a preview inside the engine.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
    // --help, --version, an unknown option and a missing display answer before any display is opened.
    if (const auto answer = parlevo::answerCommandLine(argc, argv)) {
        std::fputs(answer->text.c_str(), answer->toStderr ? stderr : stdout);
        return answer->exitCode;
    }

    // An export from the command line: no window, no application directory; offscreen when no display.
    const auto exportArgs = parlevo::exportArguments(argc, argv);
    if (exportArgs && exportArgs->offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (exportArgs) // the engine's and Qt's notes would bury the one line a failure prints
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    // Nothing of the browser engine runs here: its module (engine/) is loaded, and the engine
    // set up, when a preview or an HTML export first needs it.

    // Qt takes the launcher's startup id away; a second start that ends at once still ends its feedback.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    QApplication app(argc, argv);
    parlevo::releaseProbedDisplay(); // the application holds its own connection now
    QApplication::setApplicationName(parlevo::kProgramName);
    parlevo::setUpDesktop(app);
    if (exportArgs) {
        const parlevo::CommandLineExportResult result = parlevo::runCommandLineExport(*exportArgs);
        std::fputs(result.out.c_str(), stdout);
        std::fputs(result.err.c_str(), stderr);
        return result.exitCode;
    }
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

    // One copy per application directory; the lock is held until the program ends.
    const QString socket = parlevo::runningCopySocket(services.applicationDirectory);
    const parlevo::InstanceLock lock(parlevo::withTrailingSlash(services.applicationDirectory));
    // Listening from the moment the lock is had: a copy started at the same moment asks next.
    QPointer<QWidget> shownWindow; // until the window is shown, a start-up question comes forward
    std::unique_ptr<parlevo::RunningCopyListener> listener;
    if (lock.state() == parlevo::InstanceLock::State::Held)
        listener = std::make_unique<parlevo::RunningCopyListener>(
            socket, [&shownWindow] { return parlevo::bringForward(shownWindow); });
    // A second start brings the running copy's window forward, waiting a moment for one that has
    // just taken the lock to listen; the message is for when it cannot.
    if (lock.state() == parlevo::InstanceLock::State::InUse && !lock.owner().otherComputer &&
        parlevo::askRunningCopyForward(socket)) {
        parlevo::endStartupFeedback(startupId);
        return 0;
    }
    if (!parlevo::takeApplicationDirectory(lock, dialogs, services.applicationDirectory))
        return 1;
    if (!passedOver.isEmpty())
        dialogs.message(parlevo::chat_texts::programFolderPassedOver(
                            parlevo::shownName(passedOver),
                            parlevo::withTrailingSlash(services.applicationDirectory),
                            QStringLiteral("\r\n")),
                        parlevo::Buttons::Ok);
    if (ends.requested())
        return 0;

    parlevo::Form1 window(services);
    window.Form_Load(); // the start-up, its questions included, before the window shows
    if (!ends.attach(window))
        return 0; // ended during a start-up question: nothing to write, nothing shown
    window.show();
    shownWindow = &window;
    return app.exec();
}
