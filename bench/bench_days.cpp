// The window of past days over a log folder of 1,000 days of 300 KB each (300 MB of CP932,
// read from the page cache after the first run): the list shown, the first result of a search
// and the whole search (a word on every line, and a word planted in the oldest day only),
// beside reading and decoding the 300 MB once in the same run; the memory the search holds.
#include "bench/BenchLogs.h"
#include "formats/DayLogs.h"
#include "log_browser/HitListModel.h"
#include "log_browser/LogBrowser.h"
#include "platform/AppServices.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

using namespace parlevo;

namespace {

// The benchmarks here share one generated folder of logs, which main builds before the run and
// deletes after it. The window benchmarks open a LogBrowser on that folder, run the Qt event loop
// by hand while it works, and report time they measured themselves; the last one reads the same
// files with no window, as a baseline. The folder must therefore exist before any benchmark runs,
// and the application object before any window.
constexpr int kDays = 1000;
constexpr qsizetype kDayBytes = 300 * 1024;
// The planted search looks for the last three characters of this line, which occur in none of the
// generated lines.
const QString kPlanted = QStringLiteral("合言葉は夜明け");

struct Folder {
    Folder() {
        log = dir.path() + QStringLiteral("/log/");
        QDir().mkpath(log);
        // The 64 bytes held back leave room for the heading, which takes 45 bytes in CP932 with
        // its line end.
        const QString body = bench::japaneseLog(kDayBytes - 64);
        const QDate first(2022, 1, 1);
        // Day 0 gives 20220101.txt and day 999 gives 20240926.txt, so names sort by date.
        for (int d = 0; d < kDays; ++d) {
            const QDate date = first.addDays(d);
            QString text = QStringLiteral("【チャット 散歩部 ルーム - ") +
                           date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("(月)】\r\n") + body;
            if (d == 0)
                text += kPlanted + QStringLiteral("\r\n");
            QFile f(log + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
            if (!f.open(QIODevice::WriteOnly) || f.write(toCp932(text)) < 0)
                qFatal("cannot write the bench folder");
        }
    }
    QTemporaryDir dir;
    QString log;
};
std::unique_ptr<Folder> folder;

// Members are initialised in order of declaration, so services comes last, after the four doubles
// it is built from. A browser made from it is declared after this object and so destroyed first.
struct Services {
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services{dialogs, clock, random, shell, QString()};
};

// The pattern has the shape of the heading that Folder writes at the top of each file; change the
// two together.
std::unique_ptr<LogBrowser> newBrowser(Services& s) {
    auto b = std::make_unique<LogBrowser>(
        s.services, folder->log, QStringList{QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】")},
        TodaysLog{});
    b->resize(960, 640);
    return b;
}

// Resident memory in units of 1024 bytes, read from a line such as "VmRSS:   123456 kB", which
// gives 123456. Without that file or line the result is 0, and the growth figures stay 0.
qint64 rssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void BM_ListShown1000Days(benchmark::State& state) {
    Services s;
    double worstRows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<LogBrowser> b = newBrowser(s);
        b->show();
        QApplication::processEvents(); // laid out and painted once: the names, dates and sizes
        const double shown = double(t.nsecsElapsed()) / 1e6;
        auto* list = b->findChild<QTreeView*>(QStringLiteral("DayList"));
        // The row is -1 when the list ends above the bottom edge; the wait below then still covers
        // rows 0 to 20.
        const int onScreen = list->indexAt(list->viewport()->rect().bottomLeft()).row();
        for (bool all = false; !all;) {
            QApplication::processEvents();
            all = true;
            for (int r = 0; r <= std::max(onScreen, 20); ++r)
                all = all && b->days().summarized(r);
        }
        // Counted from the same start as the time shown, so it includes it.
        const double rows = double(t.nsecsElapsed()) / 1e6;
        worstRows = std::max(worstRows, rows);
        // Google Benchmark takes seconds here, whatever unit it prints.
        state.SetIterationTime(shown / 1000);
        state.counters["rows_on_screen_read_ms"] = rows;
        state.counters["days"] = b->days().rowCount();
    }
    state.counters["worst_rows_read_ms"] = worstRows;
}
BENCHMARK(BM_ListShown1000Days)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void searchFor(benchmark::State& state, const QString& words) {
    Services s;
    std::unique_ptr<LogBrowser> b = newBrowser(s);
    b->show();
    QApplication::processEvents();
    auto* field = b->findChild<QLineEdit*>(QStringLiteral("DaySearchText"));
    field->setText(words);
    qint64 peak = 0;
    for (auto _ : state) {
        // Taken anew for each search, so memory kept from an earlier one does not count as growth.
        const qint64 before = rssKb();
        QElapsedTimer t;
        t.start();
        b->startSearch();
        // Stays at -1 when no result is seen before the search ends.
        double first = -1;
        qint64 held = 0;
        while (b->searching()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (first < 0 && b->hits().rowCount() > 0)
                first = double(t.nsecsElapsed()) / 1e6;
            // Sampled between passes of the event loop, so a shorter peak inside one can be
            // missed.
            held = std::max(held, rssKb() - before);
        }
        const double whole = double(t.nsecsElapsed()) / 1e6;
        peak = std::max(peak, held);
        state.SetIterationTime(whole / 1000);
        state.counters["first_result_ms"] = first;
        state.counters["whole_ms"] = whole;
        state.counters["results_kept"] = b->hits().rowCount();
        state.counters["rss_growth_MB"] = double(held) / 1024;
    }
    state.counters["worst_rss_growth_MB"] = double(peak) / 1024;
}

void BM_SearchWordOnEveryLine(benchmark::State& state) {
    // The word is in one of the three repeating lines and in every heading, so each day contains
    // it.
    searchFor(state, QStringLiteral("散歩"));
}
BENCHMARK(BM_SearchWordOnEveryLine)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SearchPlantedWord(benchmark::State& state) {
    searchFor(state, QStringLiteral("夜明け")); // in the oldest day only: every day is read for one result
}
BENCHMARK(BM_SearchPlantedWord)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecode300MBOnce(benchmark::State& state) {
    // The folder is listed outside the timed part, which leaves reading and decoding alone in the
    // figure.
    const QList<DayLogEntry> days = listDayLogs(folder->log);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qsizetype units = 0;
        for (const DayLogEntry& e : days)
            units += readDayLog(e.path).text.size();
        benchmark::DoNotOptimize(units);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["units_M"] = double(units) / 1e6;
    }
}
BENCHMARK(BM_ReadAndDecode300MBOnce)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    folder = std::make_unique<Folder>();
    benchmark::RunSpecifiedBenchmarks();
    folder.reset();
    benchmark::Shutdown();
    return 0;
}
