// Exports as the user starts them: a 1 MB HTML log to PDF and to PNG on the engine, and a 30 MB
// plain-text log to PDF with its progress dialog shown. Beside the time, the longest pass of the
// window's thread while the export ran (a timer ticking every millisecond measures the gaps).
#include "bench/BenchLogs.h"
#include "bench/BenchMain.h"
#include "engine/EngineModuleTable.h"
#include "export/ExportJob.h"
#include "log_view/LogView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace parlevo;

namespace {

QString htmlLog(qsizetype bytes) {
    const QString lines[] = {
        QStringLiteral(
            "<b><font color=\"#c00000\">大翔</font></b>＞今日はいい天気ですね。散歩に行きませんか<br>\r\n"),
        QStringLiteral(
            "<b><font color=\"#0060c0\">陽菜</font></b>＞いいですね、公園で待ち合わせしましょう<br>\r\n"),
        QStringLiteral(
            "<b><font color=\"#008000\">葵</font></b>＞私も行きます！お弁当を持っていきますね<br>\r\n"),
    };
    QString text = QStringLiteral("<h1>ロビー</h1>\r\n");
    for (qsizetype i = 0; toCp932(text).size() < bytes; ++i)
        for (int k = 0; k < 100; ++k)
            text += lines[(i + k) % 3];
    return text;
}

struct Measured {
    double ms = 0;
    double longestPassMs = 0;
    qint64 bytes = 0;
    qsizetype files = 0;
};

Measured measure(ExportRequest request, bool withProgress) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    ExportJob job(std::move(request));
    QElapsedTimer total, sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticker.start(1);
    total.start();
    sinceTick.start();
    const ExportOutcome outcome = withProgress ? runWithProgress(job, &window, 0) : runQuietly(job);
    Measured m;
    m.ms = double(total.nsecsElapsed()) / 1e6;
    m.longestPassMs = longest;
    for (const QString& file : outcome.written) {
        m.bytes += QFileInfo(file).size();
        QFile::remove(file);
    }
    m.files = outcome.written.size();
    return m;
}

void run(benchmark::State& state, ExportFormat format, bool html, qsizetype bytes, bool withProgress) {
    QTemporaryDir dir;
    // From the log view, as the menu item takes it.
    LogView view;
    view.setText(html ? htmlLog(bytes) : bench::japaneseLog(bytes));
    for (auto _ : state) {
        ExportRequest r;
        r.format = format;
        r.path = dir.filePath(format == ExportFormat::Png ? QStringLiteral("scene.png")
                                                          : QStringLiteral("scene.pdf"));
        r.kept = view.keptSnapshot();
        r.keptEnd = view.length();
        r.html = html;
        r.baseDirectory = dir.path() + QLatin1Char('/');
        r.font = QApplication::font();
        const Measured m = measure(r, withProgress);
        state.SetIterationTime(m.ms / 1000);
        state.counters["longest_window_pass_ms"] = m.longestPassMs;
        state.counters["output_MB"] = double(m.bytes) / 1e6;
        state.counters["files"] = double(m.files);
    }
}

void BM_Html1MBToPdf(benchmark::State& state) {
    run(state, ExportFormat::Pdf, true, 1 << 20, false);
}
void BM_Html1MBToPng(benchmark::State& state) {
    run(state, ExportFormat::Png, true, 1 << 20, false);
}
void BM_Text30MBToPdfWithProgress(benchmark::State& state) {
    run(state, ExportFormat::Pdf, false, 30 << 20, true);
}
/**
 * What the window's thread does before a 30 MB export starts: a snapshot of the log view's text
 * (the export reads it on its worker), against building the whole text there.
 */
void BM_Text30MBSnapshotOfTheLogView(benchmark::State& state) {
    LogView view;
    view.setText(bench::japaneseLog(30 << 20));
    for (auto _ : state)
        benchmark::DoNotOptimize(view.keptSnapshot());
}
void BM_Text30MBWholeTextOfTheLogView(benchmark::State& state) {
    LogView view;
    view.setText(bench::japaneseLog(30 << 20));
    for (auto _ : state)
        benchmark::DoNotOptimize(view.text());
}
BENCHMARK(BM_Text30MBSnapshotOfTheLogView)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text30MBWholeTextOfTheLogView)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html1MBToPdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html1MBToPng)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text30MBToPdfWithProgress)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return parlevo::bench::runBenchmarks(argc, argv, parlevo::bench::Engine::Used);
}
