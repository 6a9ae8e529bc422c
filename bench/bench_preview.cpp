// A post into a log view holding a 10 MB HTML log (CP932 bytes; about 5 M units), with no
// preview and with the preview following it, and the first rendering of that log: the time
// the window's thread spends on it, the time until it shows, the longest single pass of the
// event loop while it is laid out afterwards, and the time until it is laid out whole.
// Painting runs outside the timing.
#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace parlevo;

namespace {

const QString kPost = QStringLiteral(
    "<b>大翔</b>: ベンチマークの発言です。今日もよろしくお願いします(01/03 金 09:05:07)<br>\r\n");

QString log10() {
    QString text = QStringLiteral("<h1>【チャット 初心者 ルーム - 2025/01/03(金)】</h1>\r\n");
    while (text.size() < 5'000'000)
        text += kPost;
    return text;
}

struct Setup {
    explicit Setup(bool withPreview) {
        view.resize(500, 400);
        view.show();
        view.setText(log10());
        if (withPreview) {
            preview = std::make_unique<LogPreview>(dialogs, shell);
            preview->resize(500, 400);
            preview->show();
            preview->follow(&view);
            while (preview->isRendering())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            // Posts made while the engine still lays the log out wait for it (not timed here).
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 8000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QApplication::processEvents();
    }
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    std::unique_ptr<LogPreview> preview;
};

void post(benchmark::State& state, bool withPreview) {
    Setup s(withPreview);
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        s.view.append(kPost);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        state.PauseTiming();
        s.view.truncate(s.view.length() - kPost.size()); // back to 10 MB (an undo)
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}

void BM_Post10MB_NoPreview(benchmark::State& state) {
    post(state, false);
}
void BM_Post10MB_WithPreview(benchmark::State& state) {
    post(state, true);
}
BENCHMARK(BM_Post10MB_NoPreview)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Post10MB_WithPreview)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_FirstRendering10MB(benchmark::State& state) {
    for (auto _ : state) {
        ScriptedDialogs dialogs;
        RecordingShell shell;
        LogView view;
        view.setText(log10());
        LogPreview preview(dialogs, shell);
        preview.resize(500, 400);
        preview.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        preview.follow(&view);
        const double call = double(t.nsecsElapsed()) / 1e6;
        double longest = 0;
        while (preview.isRendering()) {
            QElapsedTimer slice;
            slice.start();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            longest = std::max(longest, double(slice.nsecsElapsed()) / 1e6);
        }
        const double shown = double(t.nsecsElapsed()) / 1e6;
        // The engine lays the rest out in steps between events.
        QElapsedTimer after;
        after.start();
        double longestLayout = 0;
        double laidOutAfter = -1;
        while (laidOutAfter < 0 || after.elapsed() < 3000) {
            QElapsedTimer slice;
            slice.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longestLayout = std::max(longestLayout, double(slice.nsecsElapsed()) / 1e6);
            const QTextLayout* last = preview.document()->lastBlock().layout();
            if (laidOutAfter < 0 && last && last->lineCount() > 0)
                laidOutAfter = double(t.nsecsElapsed()) / 1e6;
        }
        state.SetIterationTime(shown / 1000.0);
        state.counters["gui_call_ms"] = call;
        state.counters["longest_slice_while_building_ms"] = longest;
        state.counters["shown_after_ms"] = shown;
        state.counters["longest_slice_laying_out_ms"] = longestLayout;
        state.counters["laid_out_after_ms"] = laidOutAfter;
    }
}
BENCHMARK(BM_FirstRendering10MB)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
