// The user's guide's pictures: the program's own windows, drawn offscreen over a room of the
// guide's example, so that the guide shows the windows as they are.
//   parlevo-guide-shots <output folder>
#include "chat_window/Form1.h"
#include "log_browser/LogBrowser.h"
#include "log_view/LogView.h"
#include "platform/AppServices.h"
#include "platform/QuietDialogs.h"
#include "platform/Random.h"
#include "platform/qt/DesktopShell.h"
#include "platform/qt/QtDialogs.h"
#include "search/FindBar.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace parlevo;

namespace {

/** Friday 3 January 2025, 21:05:07: the guide's evening. */
class GuideClock : public Clock {
public:
    // A fixed time keeps the dates in the pictures the same from run to run, and makes the log of
    // 2 January below yesterday's.
    QDateTime now() const override { return {QDate(2025, 1, 3), QTime(21, 5, 7)}; }
};

bool save(QWidget* window, const QString& path) {
    const bool saved = window->grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

/** Grabs the modal dialog the action opens, then closes it. */
bool shootModal(const std::function<void()>& open, const QString& path) {
    bool saved = false;
    // The timer is set before open(), because a modal dialog runs its own event loop and open()
    // does not return until it is closed. The timer fires inside that loop, takes the picture, and
    // reject() ends the dialog as a cancel would.
    QTimer::singleShot(200, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            saved = save(d, path);
            if (auto* dialog = qobject_cast<QDialog*>(d))
                dialog->reject();
        }
    });
    open();
    return saved;
}

/** Runs the menu item of that name, as a click on it does. */
void run(Form1& form, const char* item) {
    if (auto* a = form.findChild<QAction*>(QLatin1String(item)))
        a->trigger();
}

void settle() {
    // Handling one event can queue others, such as a layout and then a repaint, so the queue is
    // gone through several times: 20 rounds of up to 20 ms, about 400 ms at most.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which chooses its platform when it is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counted after QApplication has taken its own options out of argc, so the folder is what
    // should be left.
    if (argc != 2) {
        std::fprintf(stderr, "usage: parlevo-guide-shots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The program's folder for this run, deleted with all it holds when main ends.
    QTemporaryDir appDir;
    if (!appDir.isValid())
        return 1;
    // Yesterday's log, for the past days' window.
    QDir(appDir.path()).mkpath(QStringLiteral("log"));
    QFile yesterday(appDir.filePath(QStringLiteral("log/20250102.txt")));
    // Day files are read as CP932, so the header is given as raw bytes, unlike the UTF-8 words
    // typed below.
    if (yesterday.open(QIODevice::WriteOnly))
        yesterday.write(
            "\x81\x79\x83\x60\x83\x83\x83\x62\x83\x67 \x8f\x89\x90\x53\x8e\xd2 \x83\x8b\x81\x5b\x83\x80"
            " - 2025/01/02(\x96\xd8)\x81\x7a\r\n");
    // Closed before the form is made, so the bytes are in the file by the time a window reads it.
    yesterday.close();

    QtDialogs shown;
    QuietDialogs dialogs(shown);
    dialogs.setQuiet(true); // nobody answers here: every question keeps what is there
    GuideClock clock;
    MtRandom random;
    // A fixed seed gives the same draws in each run, and so the same conversation for the same
    // input.
    random.seed(1);
    DesktopShell shell;
    AppServices services{dialogs, clock, random, shell, appDir.path()};
    // Made after the services and so destroyed before them, as it works with them to the end.
    Form1 form(services);
    form.Form_Load();
    form.resize(760, 520);
    form.show();
    settle();

    auto* input = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    for (const char* words : {"こんばんは！", "今日は寒いですね。", "鍋にしませんか？"}) {
        input->setText(QString::fromUtf8(words));
        // The key goes straight to the field, as if Return were pressed there; sendEvent handles
        // it before it returns, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(input, &press);
        settle();
    }
    bool ok = save(&form, out + QStringLiteral("/main.png"));

    run(form, "menu_find");
    settle();
    form.findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("寒い"));
    settle();
    // save() stands before && ok, so this picture is still taken when an earlier one failed, and
    // the failure is still remembered.
    ok = save(&form, out + QStringLiteral("/find.png")) && ok;
    // The find bar is put away so that it is not in the way of what follows.
    if (auto* bar = form.findChild<FindBar*>(QStringLiteral("FindBar")))
        bar->dismiss();
    settle();

    ok = shootModal([&] { run(form, "menu_setup"); }, out + QStringLiteral("/editor.png")) && ok;
    ok = shootModal([&] { run(form, "menu_save"); }, out + QStringLiteral("/saveas.png")) && ok;

    run(form, "menu_pastlogs");
    settle();
    // This window is not modal, so it is found by its name after the menu item has run. If it is
    // not there, the run counts as failed.
    if (auto* browser = form.findChild<LogBrowser*>(QStringLiteral("LogBrowser"))) {
        browser->resize(820, 480);
        settle();
        ok = save(browser, out + QStringLiteral("/pastdays.png")) && ok;
        browser->close();
    } else {
        ok = false;
    }
    settle();
    return ok ? 0 : 1;
}
