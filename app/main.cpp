#include "app/CommandLine.h"
#include "app/DesktopSetup.h"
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
#include "preview/EngineSetup.h"

#include <QApplication>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
// The browser engine (Chromium, a system library) frees some of its objects with a size other
// than the one they were made with; AddressSanitizer's check for that would stop every run
// that shows a preview inside the engine's own code. Every other check stays on.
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

    // The preview's engine is set up before the application object, as it requires.
    parlevo::prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(parlevo::kProgramName);
    parlevo::setUpDesktop(app);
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
    const parlevo::InstanceLock lock(parlevo::withTrailingSlash(services.applicationDirectory));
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
    if (!ends.attach(window))
        return 0; // ended during a start-up question: nothing to write, nothing shown
    window.show();
    return app.exec();
}
