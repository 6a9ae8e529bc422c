// Texts at the edges of what the program meets (figures in ms):
// - ReplaceAll with a replacement that holds its own search text, which runs into the cap of
//   1000 replacements: "%T" replaced by "%T" and 10,000 or 30,000 letters, and a header whose
//   room title is "%T" and 10,000 letters;
// - the log view given an unusual text (660 KB of invalid bytes, 10 MB of bare CR, 10 MB of
//   U+2028, one word of 10 MB): up on the screen (set, shown, laid out), then one key typed at
//   the end (key_ms).
// Run one case at a time with --benchmark_filter; the bare CR case needs some 4 GB.
#include "bench/BenchMain.h"
#include "core/AppState.h"
#include "core/Module1.h"
#include "log_view/LogView.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace parlevo;

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Engine {
    AppState state;
    ScriptedDialogs dialogs;
    FixedClock clock;
    Module1 m{state, dialogs, clock};
};

void BM_ReplaceAllCapped(benchmark::State& st) {
    Engine e;
    const QString replacement = QStringLiteral("%T") + QString(st.range(0), QLatin1Char('x'));
    for (auto _ : st) {
        QString t = QStringLiteral("%T");
        const auto start = Clock::now();
        e.m.ReplaceAll(t, QStringLiteral("%T"), replacement);
        st.SetIterationTime(msSince(start) / 1000.0);
        st.counters["result_MB"] = double(t.size()) / 1e6;
    }
}

void BM_HeaderOfATitleHoldingItsCode(benchmark::State& st) {
    Engine e;
    e.state.Room.RoomTitle = QStringLiteral("%T") + QString(10000, QLatin1Char('x'));
    for (auto _ : st) {
        QString t = QStringLiteral("<h1>%T</h1>%N");
        const auto start = Clock::now();
        e.m.ExpandTemplate(QStringLiteral("HEADER"), t);
        st.SetIterationTime(msSince(start) / 1000.0);
    }
}

void key(QWidget* w, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void shown(benchmark::State& st, const QString& text) {
    for (auto _ : st) {
        auto start = Clock::now();
        LogView view;
        view.resize(800, 600);
        view.setText(text);
        view.show();
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
        view.moveCaretToEnd();
        QApplication::processEvents();
        start = Clock::now();
        key(&view, Qt::Key_A, QStringLiteral("a"));
        QApplication::processEvents();
        st.counters["key_ms"] = msSince(start);
        st.counters["wraps_anywhere"] = view.wordWrapMode() == QTextOption::WrapAnywhere;
    }
}

void BM_Shown_InvalidBytes660KB(benchmark::State& st) {
    shown(st, QString(660 * 1000, QChar(0xDC80)));
}
void BM_Shown_BareCr10MB(benchmark::State& st) {
    shown(st, QString(10 * 1000 * 1000, QLatin1Char('\r')));
}
void BM_Shown_LineSeparators10MB(benchmark::State& st) {
    shown(st, QString(10 * 1000 * 1000, QChar(QChar::LineSeparator)));
}
void BM_Shown_OneWord10MB(benchmark::State& st) {
    shown(st, QString(10 * 1000 * 1000, QLatin1Char('x')));
}

} // namespace

BENCHMARK(BM_ReplaceAllCapped)
    ->Arg(10000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HeaderOfATitleHoldingItsCode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Shown_InvalidBytes660KB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Shown_BareCr10MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Shown_LineSeparators10MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Shown_OneWord10MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return parlevo::bench::runBenchmarks(argc, argv, parlevo::bench::Engine::NotUsed);
}
