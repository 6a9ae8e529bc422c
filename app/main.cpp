#include "chat_window/Form1.h"
#include "toolkit/core/AppDirectory.h"
#include "toolkit/widgets/DesktopShell.h"
#include "toolkit/widgets/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlevo"));

    parlevo::QtDialogs dialogs;
    parlevo::SystemClock clock;
    parlevo::MtRandom random;
    parlevo::DesktopShell shell;
    parlevo::AppServices services{dialogs, clock, random, shell, parlevo::applicationDirectory()};

    parlevo::Form1 window(services);
    window.show();
    return app.exec();
}
