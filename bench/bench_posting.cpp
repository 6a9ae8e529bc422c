// Posting and undoing through the real chat window (offscreen) while its log view holds
// 10 KB, 1 MB, 10 MB and 30 MB of Japanese lines (sizes as the log file holds them, in CP932).
// Each iteration times one post or one undo alone; the other half of the pair, which puts the
// log back to its size, and the repaint run outside the timing. median_us is the median of the
// single timings, median_cpu_us the same in this thread's processor time. The recovery journal
// is on, as in the program: every timed change includes its append (journal_MB is its size).
#include "bench/BenchLogs.h"
#include "chat_window/Form1.h"
#include "core/Cp932.h"
#include "engine/EngineModuleTable.h"
#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace parlevo;

namespace {

const QString kWords = QStringLiteral("ベンチマークの発言です。今日もよろしくお願いします");

using bench::japaneseLog;

double maxRssMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/** One chat window over a fresh application directory, its log view filled to a size. */
struct Window {
    explicit Window(qsizetype bytes) {
        form = std::make_unique<Form1>(services);
        form->Form_Load();
        form->show();
        form->setLogText(japaneseLog(bytes));
        text1 = form->findChild<LogView*>(QStringLiteral("Text1"));
        text2 = form->findChild<QLineEdit*>(QStringLiteral("Text2"));
        // Driven as the user drives them: the send button and the menu's undo.
        send = form->findChild<QPushButton*>(QStringLiteral("Command1"));
        undo = form->findChild<QAction*>(QStringLiteral("menu_undo"));
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services{dialogs, clock, random, shell, dir.path()};
    std::unique_ptr<Form1> form;
    LogView* text1 = nullptr;
    QLineEdit* text2 = nullptr;
    QPushButton* send = nullptr;
    QAction* undo = nullptr;
};

// Only one window lives at a time, so the peak memory is that of the largest log. It goes
// before the application does.
std::unique_ptr<Window> window;

qsizetype g_windowBytes = -1;

Window& windowFor(qsizetype bytes) {
    if (g_windowBytes != bytes) {
        window.reset();
        window = std::make_unique<Window>(bytes);
        g_windowBytes = bytes;
    }
    return *window;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/** One timing: wall-clock seconds, and this thread's processor seconds (less prone to noise). */
struct Sample {
    double wall;
    double cpu;
};

template <class F> Sample timed(F&& f) {
    const double cpu = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall, threadCpuSeconds() - cpu};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/** The medians of the single timings, and the memory. */
void report(benchmark::State& state, const Window& w, const std::vector<Sample>& samples) {
    std::vector<double> wall, cpu;
    for (const Sample& s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    state.counters["median_us"] = median(wall) * 1e6;
    state.counters["median_cpu_us"] = median(cpu) * 1e6;
    state.counters["log_chars"] = static_cast<double>(w.text1->length());
    state.counters["maxrss_MB"] = maxRssMegabytes();
    const QFileInfo journal(w.dir.path() + QStringLiteral("/parlevo-recovery.journal"));
    if (!journal.exists())
        state.SkipWithError("no recovery journal");
    state.counters["journal_MB"] = static_cast<double>(journal.size()) / (1024.0 * 1024.0);
}

void BM_Post(benchmark::State& state) {
    Window& w = windowFor(state.range(0) * 1024);
    const qsizetype size = w.text1->length();
    std::vector<Sample> samples;
    for (auto _ : state) {
        w.text2->setText(kWords);
        samples.push_back(timed([&] { w.send->click(); }));
        state.SetIterationTime(samples.back().wall);
        w.undo->trigger();
        QApplication::processEvents();
    }
    if (w.text1->length() != size)
        state.SkipWithError("the undo did not restore the log");
    report(state, w, samples);
}

void BM_Undo(benchmark::State& state) {
    Window& w = windowFor(state.range(0) * 1024);
    const qsizetype size = w.text1->length();
    std::vector<Sample> samples;
    for (auto _ : state) {
        w.text2->setText(kWords);
        w.send->click();
        samples.push_back(timed([&] { w.undo->trigger(); }));
        state.SetIterationTime(samples.back().wall);
        QApplication::processEvents();
    }
    if (w.text1->length() != size)
        state.SkipWithError("the undo did not restore the log");
    report(state, w, samples);
}

/** A 10 MB HTML log (in CP932) of an HTML room's posts. */
QString htmlLog() {
    const QString post = QStringLiteral(
        "<b>大翔</b>: ベンチマークの発言です。今日もよろしくお願いします(01/03 金 09:05:07)<br>\r\n");
    QString text = QStringLiteral("<h1>チャット 初心者 ルーム - 2025/01/03(金)</h1>\r\n");
    const qsizetype postBytes = toCp932(post).size();
    for (qsizetype bytes = toCp932(text).size(); bytes < 10 * 1024 * 1024; bytes += postBytes)
        text += post;
    return text;
}

double g_hiddenMedian = 0;

/**
 * Posts into a 10 MB HTML log through the window with the preview hidden (0) and shown (1);
 * the shown run also reports the first rendering: how long the command that shows the preview
 * holds the window, when the rendering is shown, and the longest pass of the event loop until
 * then and while the engine lays it out afterwards.
 */
void BM_PostHtml10MB(benchmark::State& state) {
    const bool shown = state.range(0) == 1;
    g_windowBytes = -1;
    window.reset();
    window = std::make_unique<Window>(0);
    Window& w = *window;
    w.form->state().Room.CommentTemplate = QStringLiteral("<b>%C</b>%V: %Q<br>");
    w.form->setLogText(htmlLog());
    QApplication::processEvents();
    auto* preview = w.form->findChild<LogPreview*>(QStringLiteral("LogPreview"));
    if (shown) {
        QElapsedTimer t;
        t.start();
        w.form->findChild<QAction*>(QStringLiteral("menu_preview"))->trigger();
        state.counters["show_call_ms"] = double(t.nsecsElapsed()) / 1e6;
        double longest = 0;
        while (preview->isRendering()) {
            QElapsedTimer slice;
            slice.start();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            longest = std::max(longest, double(slice.nsecsElapsed()) / 1e6);
        }
        state.counters["rendered_after_ms"] = double(t.nsecsElapsed()) / 1e6;
        state.counters["longest_slice_rendering_ms"] = longest;
        QElapsedTimer after;
        after.start();
        longest = 0;
        while (after.elapsed() < 8000) {
            QElapsedTimer slice;
            slice.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, double(slice.nsecsElapsed()) / 1e6);
        }
        state.counters["longest_slice_laying_out_ms"] = longest;
    }
    if (preview->isVisible() != shown)
        state.SkipWithError("the preview is not as asked");
    const qsizetype size = w.text1->length();
    std::vector<Sample> samples;
    for (auto _ : state) {
        w.text2->setText(kWords);
        samples.push_back(timed([&] { w.send->click(); }));
        state.SetIterationTime(samples.back().wall);
        w.undo->trigger();
        QApplication::processEvents();
    }
    if (w.text1->length() != size)
        state.SkipWithError("the undo did not restore the log");
    report(state, w, samples);
    if (!shown)
        g_hiddenMedian = state.counters["median_us"];
    else if (g_hiddenMedian > 0)
        state.counters["x_hidden"] = state.counters["median_us"] / g_hiddenMedian;
    window.reset();
}

// Sizes in KiB: 10 KB, 1 MB, 10 MB, 30 MB. Post and undo of a size run together, so each
// window is built once.
void registerAll() {
    // PARLEVO_BENCH_ITERATIONS raises the count for steadier medians on a busy machine.
    const int asked = qEnvironmentVariableIntValue("PARLEVO_BENCH_ITERATIONS");
    const int iterations = asked > 0 ? asked : 500;
    for (long kib : {10L, 1024L, 10L * 1024, 30L * 1024}) {
        using Fn = void (*)(benchmark::State&);
        for (auto [name, fn] : {std::pair<const char*, Fn>{"BM_Post", BM_Post}, {"BM_Undo", BM_Undo}}) {
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(kib)
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (long previewShown : {0L, 1L})
        benchmark::RegisterBenchmark("BM_PostHtml10MB", BM_PostHtml10MB)
            ->Arg(previewShown)
            ->UseManualTime()
            ->Iterations(std::min(iterations, 200))
            ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    parlevo::useLinkedEngineModule();
    QApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
