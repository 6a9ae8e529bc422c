// The preview on the browser engine with large HTML logs (CP932 bytes; a 10 MB log is about
// 5 M units): a post with the preview shown and hidden (the window thread's share, and the
// time until the page has it and has drawn it), the time from showing the preview to the end
// of the log drawn, the memory of the program and the engine's processes together (resident
// and proportional), the longest pass of the window's event loop while the page is written,
// scrolled to the top of a long log step by step, and hidden for a minute.
#include "bench/BenchMain.h"
#include "engine/EngineModuleTable.h"
#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace parlevo;

namespace {

const QString kPost = QStringLiteral(
    "<b>大翔</b>: ベンチマークの発言です。今日もよろしくお願いします(01/03 金 09:05:07)<br>\r\n");

const QString kRow =
    QStringLiteral("<tr><td><b>大翔</b></td><td>ベンチマークの発言です。今日もよろしくお願いします"
                   "</td><td>(01/03 金 09:05:07)</td></tr>\r\n");

/**
 * A log of about this many MB: br-per-post (kind 0), a table its posts are rows of (kind 1), or
 * the header and one line of posts without a line end between them (kind 2).
 */
QString htmlLog(qsizetype megabytes, int kind = 0) {
    QString text = QStringLiteral("<h1>【チャット 初心者 ルーム - 2025/01/03(金)】</h1>\r\n");
    if (kind == 2) {
        const QString post = kPost.chopped(2);
        while (text.size() < megabytes * 500'000)
            text += post;
        return text + QStringLiteral("\r\n");
    }
    if (kind == 1)
        text += QStringLiteral("<table border=1>\r\n");
    const QString& line = kind == 1 ? kRow : kPost;
    while (text.size() < megabytes * 500'000)
        text += line;
    return text;
}

/** A field of /proc/<pid>/smaps_rollup or status, in MB. */
double procMb(const QString& file, const QString& pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid, file));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

/** This process and all its descendants (the engine's processes). */
QStringList family() {
    const QString self = QString::number(::getpid());
    QStringList family{self};
    bool grew = true;
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    while (grew) {
        grew = false;
        for (const QString& pid : all) {
            if (family.contains(pid))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray s = stat.readAll();
            const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && family.contains(QString::fromLatin1(fields[1]))) {
                family << pid;
                grew = true;
            }
        }
    }
    return family;
}

/** Resident memory of the program and the engine's processes together, in MB. */
double familyRssMb() {
    double sum = 0;
    for (const QString& pid : family())
        sum += procMb(QStringLiteral("status"), pid, "VmRSS:");
    return sum;
}

/** The same, proportional (a page shared by n of them counted 1/n in each). */
double familyPssMb() {
    double sum = 0;
    for (const QString& pid : family())
        sum += procMb(QStringLiteral("smaps_rollup"), pid, "Pss:");
    return sum;
}

/** Runs the event loop for ms milliseconds. */
void idleFor(int ms) {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

/** Waits for the preview's next drawn frame (bounded). */
void waitForFrame(LogPreview& preview) {
    auto* widget = qobject_cast<QQuickWidget*>(preview.webView() ? preview.webView()->focusProxy() : nullptr);
    if (!widget)
        return;
    bool drawn = false;
    const auto c =
        QObject::connect(widget->quickWindow(), &QQuickWindow::afterRendering, [&] { drawn = true; });
    QElapsedTimer t;
    t.start();
    while (!drawn && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(c);
}

/** Runs the event loop until the preview is up to date; the longest single pass in ms. */
double settle(LogPreview& preview) {
    double longest = 0;
    while (preview.isRendering()) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
    }
    return longest;
}

struct Shown {
    explicit Shown(qsizetype megabytes) {
        view.resize(500, 400);
        view.show();
        view.setText(htmlLog(megabytes));
        preview.resize(500, 400);
        preview.show();
        QApplication::processEvents();
    }
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    LogPreview preview{dialogs, shell};
};

void BM_Post10MB(benchmark::State& state) {
    const bool shown = state.range(0) == 1;
    Shown s(10);
    if (shown) {
        s.preview.follow(&s.view);
        settle(s.preview);
        waitForFrame(s.preview);
    } else {
        s.preview.hide(); // as the window hides it: it follows nothing
    }
    std::vector<double> thread, painted;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        s.view.append(kPost);
        thread.push_back(double(t.nsecsElapsed()) / 1e6);
        state.SetIterationTime(thread.back() / 1000.0);
        state.PauseTiming();
        if (shown) {
            settle(s.preview);
            waitForFrame(s.preview);
            painted.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        s.view.truncate(s.view.length() - kPost.size()); // back to 10 MB (an undo)
        if (shown)
            settle(s.preview);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(thread.begin(), thread.end());
    state.counters["thread_median_ms"] = thread[thread.size() / 2];
    state.counters["thread_worst_ms"] = thread.back();
    if (!painted.empty()) {
        std::sort(painted.begin(), painted.end());
        state.counters["painted_median_ms"] = painted[painted.size() / 2];
        state.counters["painted_worst_ms"] = painted.back();
    }
}
BENCHMARK(BM_Post10MB)->Arg(0)->Arg(1)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_EndShown(benchmark::State& state) {
    for (auto _ : state) {
        // The preview shown on a log: from the show (the engine starts then) to the end drawn.
        ScriptedDialogs dialogs;
        RecordingShell shell;
        LogView view;
        view.resize(500, 400);
        view.show();
        view.setText(htmlLog(state.range(0), int(state.range(1))));
        LogPreview preview(dialogs, shell);
        preview.resize(500, 400);
        preview.follow(&view);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        preview.show();
        const double call = double(t.nsecsElapsed()) / 1e6;
        double longest = 0;
        while (!preview.page() || preview.isRendering()) {
            QElapsedTimer pass;
            pass.start();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
        }
        waitForFrame(preview);
        const double painted = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(painted / 1000.0);
        state.counters["show_call_ms"] = call;
        state.counters["end_painted_ms"] = painted;
        state.counters["longest_pass_ms"] = longest;
        idleFor(2000);
        state.counters["rss_with_engine_mb"] = familyRssMb();
        state.counters["pss_with_engine_mb"] = familyPssMb();
    }
}
BENCHMARK(BM_EndShown)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({10, 2})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ScrollToTop(benchmark::State& state) {
    // A 30 MB log scrolled to its top as a reader does, a step (Home, the window takes in more)
    // at a time: the longest pass of the event loop at a step, the page's length and memory.
    for (auto _ : state) {
        ScriptedDialogs dialogs;
        RecordingShell shell;
        LogView view;
        view.resize(500, 400);
        view.show();
        view.setText(htmlLog(30, int(state.range(0))));
        LogPreview preview(dialogs, shell);
        preview.resize(500, 400);
        preview.follow(&view);
        preview.show();
        while (!preview.page() || preview.isRendering())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QElapsedTimer t;
        t.start();
        double longest = 0;
        int steps = 0;
        while (preview.windowStart() > 0 && steps < 100) {
            const qsizetype before = preview.windowStart();
            preview.scrollToEdge(false);
            QElapsedTimer wait;
            wait.start();
            while ((preview.windowStart() >= before || preview.isRendering()) && wait.elapsed() < 10000) {
                QElapsedTimer pass;
                pass.start();
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
            }
            if (preview.windowStart() >= before)
                break; // it takes in no more
            ++steps;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["steps"] = steps;
        state.counters["step_ms"] = double(t.elapsed()) / std::max(steps, 1);
        state.counters["longest_pass_ms"] = longest;
        state.counters["at_top"] = preview.windowStart() == 0 ? 1 : 0;
        idleFor(2000);
        state.counters["rss_with_engine_mb"] = familyRssMb();
        state.counters["pss_with_engine_mb"] = familyPssMb();
    }
}
BENCHMARK(BM_ScrollToTop)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HiddenAMinute(benchmark::State& state) {
    // The preview shown on a 30 MB log, then hidden (as the window hides it) for a minute.
    for (auto _ : state) {
        Shown s(30);
        s.preview.follow(&s.view);
        settle(s.preview);
        idleFor(2000);
        state.counters["pss_shown_mb"] = familyPssMb();
        s.preview.follow(nullptr);
        s.preview.hide();
        idleFor(62000);
        state.counters["pss_hidden_mb"] = familyPssMb();
        state.counters["rss_hidden_mb"] = familyRssMb();
        state.SetIterationTime(1);
    }
}
BENCHMARK(BM_HiddenAMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return parlevo::bench::runBenchmarks(argc, argv, parlevo::bench::Engine::Used);
}
