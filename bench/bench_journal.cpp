// The recovery journal's snapshots of a 30 MB and a 100 MB log (in CP932) through the real chat
// window (offscreen): how long the window's thread is held while the journal starts again from a
// snapshot, at start and at a compaction.
//
// BM_Compaction/<MB>: each iteration makes enough changes (posts and undos through the send
// button and the menu) for a compaction to be due, then runs the event loop in passes of at
// most 5 ms until the journal file has been replaced and a little longer. longest_pass_ms is
// the longest pass of the event loop in that time (what the idle compaction does on the
// window's thread runs inside one of them), quiet_pass_ms the longest pass of a while with
// nothing to do, for comparison; compacted_after_ms is when the new file was in place, from
// the last change (the idle pause is 2 s). pieces_ms is what the window's thread spends taking
// the text for a snapshot (the list of the log view's chunks), copy_ms what a copy of the whole
// kept text (chunks, line ends, running totals) would cost instead.
//
// BM_Start/<MB>: the chat window built over an application directory whose log of the day is
// that large (read, decoded, shown and given to the journal), wall time per window;
// first_post_ms is a post made at once after it, while the journal's first snapshot is
// on its way (a change waits until the journal file is in place).
//
// BM_Change/<looked>: one post's record appended to the journal, as each change makes it; with 1
// also the look (fstat and stat) every change takes to see whether the journal is still at its
// place.
#include "bench/BenchLogs.h"
#include "bench/BenchMain.h"
#include "chat_window/Form1.h"
#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/RecoveryJournal.h"
#include "log_view/LogView.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace parlevo;

namespace {

constexpr qsizetype kMB = 1024 * 1024;

using bench::japaneseLog;

/** The journal file's inode and size, to see when a new file took its place. */
struct FileId {
    ino_t inode = 0;
    off_t size = -1;
    bool operator==(const FileId&) const = default;
};

FileId fileId(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_size};
}

/** Runs the event loop in passes of at most 5 ms until done() or the time is up; the longest pass. */
template <class Done> double longestPass(qint64 forMs, Done done) {
    QElapsedTimer total;
    total.start();
    double longest = 0;
    while (total.elapsed() < forMs && !done()) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
    }
    return longest;
}

struct Services {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    AppServices services{dialogs, clock, random, shell, dir.path()};
    QString journal() const { return recoveryJournalPath(dir.path() + QLatin1Char('/')); }
};

void BM_Compaction(benchmark::State& state) {
    Services s;
    Form1 form(s.services);
    form.Form_Load();
    form.show();
    form.setLogText(japaneseLog(state.range(0) * kMB));
    auto* text2 = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* send = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* undo = form.findChild<QAction*>(QStringLiteral("menu_undo"));
    // The text set whole is one large change: the first compaction follows it at once.
    const FileId first = fileId(s.journal());
    longestPass(20000, [&] { return !(fileId(s.journal()) == first); });
    longestPass(500, [] { return false; });

    std::vector<double> longest, after;
    double quiet = 0;
    for (auto _ : state) {
        // More changes than a snapshot waits for (1000), in pairs that leave the log as it was.
        for (int i = 0; i < 501; ++i) {
            text2->setText(QStringLiteral("ベンチマークの発言です"));
            send->click();
            undo->trigger();
        }
        quiet = std::max(quiet, longestPass(300, [] { return false; })); // the idle pause is 2 s
        const FileId before = fileId(s.journal());
        QElapsedTimer sinceChange;
        sinceChange.start();
        double pass = longestPass(20000, [&] { return !(fileId(s.journal()) == before); });
        after.push_back(double(sinceChange.nsecsElapsed()) / 1e6 + 300);
        pass = std::max(pass, longestPass(300, [] { return false; }));
        longest.push_back(pass);
        if (fileId(s.journal()) == before)
            state.SkipWithError("no compaction came");
        state.SetIterationTime(pass / 1e3);
    }
    state.counters["longest_pass_ms"] = *std::max_element(longest.begin(), longest.end());
    std::sort(longest.begin(), longest.end());
    state.counters["median_longest_pass_ms"] = longest[longest.size() / 2];
    state.counters["quiet_pass_ms"] = quiet;
    state.counters["compacted_after_ms"] = *std::max_element(after.begin(), after.end());
    state.counters["journal_MB"] = double(fileId(s.journal()).size) / (1024.0 * 1024.0);
    auto* view = form.findChild<LogView*>(QStringLiteral("Text1"));
    QElapsedTimer taken;
    taken.start();
    const KeptText::Pieces pieces = view->keptPieces();
    state.counters["pieces_ms"] = double(taken.nsecsElapsed()) / 1e6;
    taken.restart();
    const KeptText copy = view->keptSnapshot();
    state.counters["copy_ms"] = double(taken.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(pieces.length() + copy.keptLength());
}

void BM_Start(benchmark::State& state) {
    Services s;
    makeDirectory(s.dir.path() + QStringLiteral("/log"));
    QFile log(s.dir.path() + QStringLiteral("/log/20250103.txt"));
    if (!log.open(QIODevice::WriteOnly) || log.write(toCp932(japaneseLog(state.range(0) * kMB))) < 0)
        state.SkipWithError("no log file");
    log.close();
    double firstPost = 0;
    for (auto _ : state) {
        QFile::remove(s.journal());
        QElapsedTimer t;
        t.start();
        auto form = std::make_unique<Form1>(s.services);
        form->Form_Load();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        form->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("すぐの発言"));
        t.restart();
        form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        firstPost = std::max(firstPost, double(t.nsecsElapsed()) / 1e6);
        form.reset(); // the journal's work for it is done before the next window
        state.ResumeTiming();
    }
    state.counters["first_post_ms"] = firstPost;
}

void BM_Change(benchmark::State& state) {
    QTemporaryDir dir;
    RecoveryJournal journal;
    journal.start(recoveryJournalPath(dir.path() + QLatin1Char('/')), 1, QStringLiteral("20250103"),
                  dir.path() + QStringLiteral("/log/20250103.txt"), u"head\r\n");
    const QString post = QStringLiteral("大翔 > こんにちは(01/03 金 09:05:07)\r\n");
    qsizetype at = 6;
    for (auto _ : state) {
        journal.recordEdit(at, 0, post);
        at += post.size();
        if (state.range(0) != 0)
            benchmark::DoNotOptimize(journal.detached());
    }
    journal.keep();
}

BENCHMARK(BM_Change)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compaction)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Start)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return parlevo::bench::runBenchmarks(argc, argv, parlevo::bench::Engine::NotUsed);
}
