#include "app/CommandLine.h"
#include "app/DesktopSetup.h"
#include "chat_window/Form1.h"
#include "toolkit/core/AppDirectory.h"
#include "toolkit/widgets/DesktopShell.h"
#include "toolkit/widgets/QtDialogs.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version answer before any display is opened.
    if (const auto answer = parlevo::answerCommandLine(argc, argv)) {
        std::fputs(answer->text.c_str(), stdout);
        return answer->exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlevo"));
    parlevo::setUpDesktop(app);

    parlevo::QtDialogs dialogs;
    parlevo::SystemClock clock;
    parlevo::MtRandom random;
    parlevo::DesktopShell shell;
    parlevo::AppServices services{dialogs, clock, random, shell, parlevo::applicationDirectory()};

    parlevo::Form1 window(services);
    window.show();
    return app.exec();
}
