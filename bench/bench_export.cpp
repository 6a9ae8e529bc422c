// Exports as the user starts them: HTML logs of 1 MB and 30 MB to PDF and PNG on the engine, a
// 50-line scene of a table room to PNG, plain-text logs of 10 MB to PNG and 30 MB to PDF (with its
// progress dialog shown). Beside the time, the longest pass of the window's thread while the
// export ran (a timer ticking every millisecond measures the gaps), and the peak memory of the
// program and the engine's processes together: the sum of their proportional set sizes (shared
// pages counted once, split among the processes that share them) and of their resident sizes.
#include "bench/BenchLogs.h"
#include "bench/BenchMain.h"
#include "engine/EngineModuleTable.h"
#include "export/ExportJob.h"
#include "log_view/LogView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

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
    qsizetype size = toCp932(text).size();
    const qsizetype lineBytes[] = {toCp932(lines[0]).size(), toCp932(lines[1]).size(),
                                   toCp932(lines[2]).size()};
    for (qsizetype i = 0; size < bytes; ++i)
        for (int k = 0; k < 100; ++k) {
            text += lines[(i + k) % 3];
            size += lineBytes[(i + k) % 3];
        }
    return text;
}

struct Measured {
    double ms = 0;
    double longestPassMs = 0;
    qint64 bytes = 0;
    qsizetype files = 0;
    double peakPssMB = 0;
    double peakRssMB = 0;
};

/** The kB of a field of /proc/PID/smaps_rollup ("Pss:", "Rss:"). */
qint64 rollupKb(const QString& pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

/** The process and all it started, by the parents /proc names. */
QStringList selfAndDescendants() {
    std::map<QString, QStringList> children;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.at(0).isDigit())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[QString::fromLatin1(fields[1])] << pid;
    }
    QStringList all{QString::number(QCoreApplication::applicationPid())};
    for (qsizetype i = 0; i < all.size(); ++i)
        all += children[all[i]];
    return all;
}

/** Samples the memory of the program and its engine processes every 100 ms while it lives. */
class MemorySampler {
public:
    MemorySampler()
        : m_thread([this] {
              while (!m_stop.load()) {
                  qint64 pss = 0, rss = 0;
                  for (const QString& pid : selfAndDescendants()) {
                      pss += rollupKb(pid, "Pss:");
                      rss += rollupKb(pid, "Rss:");
                  }
                  m_pss = std::max(m_pss.load(), pss);
                  m_rss = std::max(m_rss.load(), rss);
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          }) {}
    ~MemorySampler() {
        m_stop = true;
        m_thread.join();
    }
    double peakPssMB() const { return double(m_pss.load()) / 1024; }
    double peakRssMB() const { return double(m_rss.load()) / 1024; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_pss{0};
    std::atomic<qint64> m_rss{0};
    std::thread m_thread;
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
    MemorySampler memory;
    const ExportOutcome outcome = withProgress ? runWithProgress(job, &window, 0) : runQuietly(job);
    Measured m;
    m.peakPssMB = memory.peakPssMB();
    m.peakRssMB = memory.peakRssMB();
    m.ms = double(total.nsecsElapsed()) / 1e6;
    m.longestPassMs = longest;
    for (const QString& file : outcome.written) {
        m.bytes += QFileInfo(file).size();
        QFile::remove(file);
    }
    m.files = outcome.written.size();
    return m;
}

/** A table room: its header opens the table, each post a row. */
QString tableLog(int rows) {
    QString text = QStringLiteral("<h1>テーブルの部屋</h1>\r\n<table border=\"1\" cellpadding=\"4\">\r\n");
    for (int i = 0; i < rows; ++i)
        text +=
            QStringLiteral("<tr><td><font "
                           "color=\"#c00000\">花子</font></td><td>行%1：今日はいい天気ですね</td></tr>\r\n")
                .arg(i);
    return text;
}

/** scene: the lines [first, first + count) only, inside what the day's head opens. */
void run(benchmark::State& state, ExportFormat format, bool html, qsizetype bytes, bool withProgress,
         const QString& log = {}, int sceneFirst = -1, int sceneLines = 0) {
    QTemporaryDir dir;
    // From the log view, as the menu item takes it.
    LogView view;
    view.setText(!log.isEmpty() ? log : html ? htmlLog(bytes) : bench::japaneseLog(bytes));
    qsizetype begin = 0;
    qsizetype end = view.length();
    if (sceneFirst >= 0) {
        const QString text = view.text();
        for (int line = 0; line < sceneFirst; ++line)
            begin = text.indexOf(QLatin1Char('\n'), begin) + 1;
        end = begin;
        for (int line = 0; line < sceneLines; ++line)
            end = text.indexOf(QLatin1Char('\n'), end) + 1;
    }
    for (auto _ : state) {
        ExportRequest r;
        r.format = format;
        r.path = dir.filePath(format == ExportFormat::Png ? QStringLiteral("scene.png")
                                                          : QStringLiteral("scene.pdf"));
        r.kept = view.keptSnapshot();
        r.keptBegin = begin;
        r.keptEnd = end;
        r.html = html;
        if (html && begin > 0)
            r.head = sceneHead(view.mid(0, std::min(begin, kHeadUnits + 1)), begin);
        r.manyPartsAllowed = true; // the whole export measured, past the question
        r.baseDirectory = dir.path() + QLatin1Char('/');
        r.font = QApplication::font();
        const Measured m = measure(r, withProgress);
        state.SetIterationTime(m.ms / 1000);
        state.counters["longest_window_pass_ms"] = m.longestPassMs;
        state.counters["output_MB"] = double(m.bytes) / 1e6;
        state.counters["files"] = double(m.files);
        state.counters["peak_pss_all_processes_MB"] = m.peakPssMB;
        state.counters["peak_rss_all_processes_MB"] = m.peakRssMB;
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
void BM_Html30MBToPdf(benchmark::State& state) {
    run(state, ExportFormat::Pdf, true, 30 << 20, false);
}
void BM_Text10MBToPng(benchmark::State& state) {
    run(state, ExportFormat::Png, false, 10 << 20, false);
}
void BM_TableRoomScene50LinesToPng(benchmark::State& state) {
    run(state, ExportFormat::Png, true, 0, false, tableLog(2000), 1000, 50);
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
BENCHMARK(BM_Html30MBToPdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text10MBToPng)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRoomScene50LinesToPng)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return parlevo::bench::runBenchmarks(argc, argv, parlevo::bench::Engine::Used);
}
