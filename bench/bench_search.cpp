// The find bar over a log view holding a 30 MB log (as CP932 bytes; about 15 M units of
// Japanese lines): the time from a key in the field to the first match selected, and to the
// count shown, the log having just changed (a post), so the bar reads the text again.
#include "log_view/LogView.h"
#include "search/FindBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

using namespace parlevo;

namespace {

// The bound counts UTF-16 units, not bytes: most characters here are one unit but two bytes in
// CP932. The text ends on a whole line, so it passes 15,000,000 by less than one line.
QString log30() {
    const QString lines[] = {
        QStringLiteral("<b>大翔</b>: 今日はいい天気ですね。散歩に行きませんか(01/03 金 09:05:07)<br>\r\n"),
        QStringLiteral("<b>陽菜</b>: いいですね、公園で待ち合わせしましょう(01/03 金 09:05:21)<br>\r\n"),
        QStringLiteral("<b>葵</b>: 私も行きます！お弁当を持っていきますね(01/03 金 09:06:02)<br>\r\n"),
    };
    QString text;
    for (int i = 0; text.size() < 15'000'000; ++i)
        text += lines[i % 3];
    return text;
}

// The layout makes both view and bar children of the window, which then deletes them; the raw
// pointers here own nothing.
struct Window {
    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(bar);
        window.resize(600, 400);
        window.show();
        view->setText(log30());
        view->setSelStart(view->length() / 2);
        bar->open(view);
        QApplication::processEvents();
    }
    QWidget window;
    LogView* view = new LogView;
    FindBar* bar = new FindBar;
};
// Built once and kept, so repeated runs reuse the big log, which grows by one line per iteration.
std::unique_ptr<Window> w;

// sendEvent delivers at once and returns when the field has handled the key, so timing this call
// covers that work. The inserted character comes from the event's text, not from the key code.
void typeKey(QWidget* field, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

void BM_FirstMatchAndCount30MB(benchmark::State& state) {
    if (!w)
        w = std::make_unique<Window>();
    auto* field = w->bar->findChild<QLineEdit*>(QStringLiteral("FindText"));
    auto* count = w->bar->findChild<QLabel*>(QStringLiteral("FindCount"));
    double worstMatch = 0, worstCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The wait for the count below ends as soon as the label has text, so it measures
        // something only if emptying the field also empties the label before the key is sent.
        field->clear();
        w->view->append(QStringLiteral("<b>葵</b>: 追加の発言<br>\r\n")); // the text changed
        w->view->setSelStart(w->view->length() / 2);
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        typeKey(field, QStringLiteral("葵")); // "葵" matches every third line
        const double match = double(t.nsecsElapsed()) / 1e6;
        // No time limit: if the count never appears, this loop never ends.
        while (count->text().isEmpty())
            QApplication::processEvents();
        const double counted = double(t.nsecsElapsed()) / 1e6;
        worstMatch = std::max(worstMatch, match);
        worstCount = std::max(worstCount, counted);
        // Manual time is in seconds, so 250 ms is passed as 0.25.
        state.SetIterationTime(counted / 1000.0);
        // Overwritten on each pass, so these two show the last iteration; the worst values cover
        // the whole run.
        state.counters["match_ms"] = match;
        state.counters["count_ms"] = counted;
    }
    state.counters["worst_match_ms"] = worstMatch;
    state.counters["worst_count_ms"] = worstCount;
    state.SetLabel(count->text().toStdString());
}
BENCHMARK(BM_FirstMatchAndCount30MB)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Widgets must be destroyed while the QApplication still exists.
    w.reset();
    benchmark::Shutdown();
    return 0;
}
