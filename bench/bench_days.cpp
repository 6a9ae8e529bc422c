// The window of past days over a log folder of 1,000 days (300 KB each by default; 1 MB, the
// size the index is meant for, with PARLEVO_BENCH_DAY_KB=1024; PARLEVO_BENCH_DAYS gives the
// number), read from the page cache after the first run. Days of varied words (a vocabulary
// drawn as words are, a few very often, most seldom), so the index holds what a real folder
// gives it. Measured: the list shown; the index made from nothing and brought up to date after
// one day changed; a rare word (planted in the oldest day), a common one and a one-character
// term searched through the index (first results, first screenful, whole count) and by
// reading every file; grep over the same days decoded to UTF-8 once, in the same run.
#include "bench/BenchLogs.h"
#include "day_index/DayIndexer.h"
#include "day_index/IndexStore.h"
#include "day_index/IndexedSource.h"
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
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace parlevo;

namespace {

// An unset, unreadable, zero or negative value gives the fallback, so PARLEVO_BENCH_DAYS=0 still
// makes 1000 days.
int envOr(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}
// This and kDayBytes are read while the program's globals are set up, before main: the environment
// must hold them when the program starts.
const int kDays = envOr("PARLEVO_BENCH_DAYS", 1000);
// Widened before the multiplication, so a large size in KB does not overflow an int; the default
// is 300 * 1024 = 307,200 bytes.
const qsizetype kDayBytes = qsizetype(envOr("PARLEVO_BENCH_DAY_KB", 300)) * 1024;
// Ends with kRare, and vocabulary() keeps that word from arising elsewhere, so a search for kRare
// has this one place to find.
const QString kPlanted = QStringLiteral("合言葉は夜明け");
const QString kRare = QStringLiteral("夜明け");
const QString kCommon = QStringLiteral("ですね");
const QString kOneCharacter = QStringLiteral("の");
const QStringList kTemplates{QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】")};

/** Words of two to four characters from kana and common kanji, a few fixed at the top. */
QStringList vocabulary() {
    // A fixed seed: each run draws the same words, so figures of two runs can be compared.
    std::mt19937 random(1);
    const QString kana = QStringLiteral(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "がぎぐげござじずぜぞだでどばびぶべぼぱぴぷぺぽっゃゅょー");
    // The order is the rank: Folder weighs word r by 1 / (r + 1), so kCommon is drawn twice as
    // often as the second word and three times as often as kOneCharacter.
    QStringList words{kCommon,
                      QStringLiteral("散歩"),
                      kOneCharacter,
                      QStringLiteral("は"),
                      QStringLiteral("です"),
                      QStringLiteral("、"),
                      QStringLiteral("。")};
    while (words.size() < 8000) {
        QString w;
        const int n = 2 + int(random() % 3);
        // Two characters in three are kana on average, the rest one of 3000 code points from
        // U+4E00 on.
        for (int i = 0; i < n; ++i)
            w += random() % 3 ? kana[int(random() % kana.size())] : QChar(char16_t(0x4E00 + random() % 3000));
        // Refusing both halves, not just the whole of kRare, also stops two neighbouring words
        // from forming it: that would take one ending in the first half or one starting with the
        // second.
        if (!w.contains(QStringLiteral("夜明")) && !w.contains(QStringLiteral("明け")))
            words << w;
    }
    return words;
}

/** A day of lines "speaker > words(time)" about `bytes` long in CP932. */
QString dayText(int day, qsizetype bytes, const QStringList& words, std::discrete_distribution<int>& pick) {
    // Seeded by the day's number: the days differ from each other, while one day starts from the
    // same state in every run.
    std::mt19937 random(std::uint32_t(day) + 7);
    static const QString speakers[] = {QStringLiteral("大翔"), QStringLiteral("陽菜"), QStringLiteral("葵")};
    QString text;
    text.reserve(bytes / 2 + 64);
    // UTF-16 units, taken as two bytes each in the loop's test. The speaker's " > ", the time and
    // the line end are single bytes in CP932, 12 in a line, so a day comes out somewhat smaller
    // than asked.
    qsizetype units = 0;
    for (int line = 0; units * 2 < bytes; ++line) {
        QString l = speakers[line % 3] + QStringLiteral(" > ");
        // Draws n once, before the loop: 3 to 10 words a line.
        for (int n = 3 + int(random() % 8), i = 0; i < n; ++i)
            l += words[pick(random)];
        l += QStringLiteral("(%1:%2)\r\n")
                 .arg(line / 60 % 24, 2, 10, QLatin1Char('0'))
                 .arg(line % 60, 2, 10, QLatin1Char('0'));
        units += l.size();
        text += l;
    }
    return text;
}

// The log folder the benchmarks share, with each day written twice: in CP932 for the program's own
// readers and in UTF-8 for grep. It also names the index's path; the index itself is made later,
// by the benchmarks or the window.
struct Folder {
    Folder() {
        // Must come before defaultPath() below; it also keeps the benchmark's index out of the
        // user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + QStringLiteral("/cache")));
        log = dir.path() + QStringLiteral("/log/");
        decoded = dir.path() + QStringLiteral("/decoded/");
        index = DayIndexer::defaultPath(log); // the window's own, in the cache folder above
        QDir().mkpath(log);
        QDir().mkpath(decoded);
        const QStringList words = vocabulary();
        std::vector<double> weights;
        // Falls with the rank, so the eighth word is drawn an eighth as often as the first. The
        // weights stand in the order of words, as dayText() uses the drawn number as an index into
        // it.
        for (qsizetype r = 0; r < words.size(); ++r)
            weights.push_back(1.0 / double(r + 1));
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        const QDate first(2022, 1, 1);
        for (int d = 0; d < kDays; ++d) {
            // Day 0 is 20220101.txt and, with 1000 days, the last is 20240926.txt.
            const QDate date = first.addDays(d);
            // The heading has the form kTemplates describes; the 64 bytes taken off the day's text
            // leave room for it.
            QString text = QStringLiteral("【チャット 散歩部 ルーム - ") +
                           date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("(月)】\r\n") +
                           dayText(d, kDayBytes - 64, words, pick);
            if (d == 0)
                text += kPlanted + QStringLiteral("\r\n");
            const QString name = date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
            QFile f(log + name);
            QFile u(decoded + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(toCp932(text)) < 0 ||
                !u.open(QIODevice::WriteOnly) || u.write(text.toUtf8()) < 0)
                qFatal("cannot write the bench folder");
            // Counts the CP932 files alone; the decoded copies are not in the files_MB figures.
            bytes += f.size();
        }
    }
    // Lists the folder anew on each call, so a day appended to since the last call comes with its
    // new stat, which the update after a change is handed.
    QList<DayFile> files() const {
        QList<DayFile> out;
        for (const DayLogEntry& e : listDayLogs(log))
            out.append({e.path, e.fileName, e.stat, false});
        return out;
    }
    QList<SearchDay> days() const {
        QList<SearchDay> out;
        for (const DayLogEntry& e : listDayLogs(log))
            out.append({e.path, std::nullopt, false, e.stat.size});
        return out;
    }
    // Removes the folder with the logs, the decoded copies and the cache when the Folder is
    // destroyed.
    QTemporaryDir dir;
    QString log;
    QString decoded;
    QString index;
    qint64 bytes = 0;
};
// A pointer, as the folder has to be made inside main and given up before main ends; the
// benchmarks use it unchecked.
std::unique_ptr<Folder> folder;

struct Services {
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    // Built from the members above, so it stays last: members are initialised in the order they
    // are declared.
    AppServices services{dialogs, clock, random, shell, QString()};
};

std::unique_ptr<LogBrowser> newBrowser(Services& s) {
    auto b = std::make_unique<LogBrowser>(
        s.services, folder->log, QStringList{QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】")},
        TodaysLog{});
    // A fixed size, so that about the same number of rows has to be read and painted on each run.
    b->resize(960, 640);
    return b;
}

qint64 rssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:   12345 kB" loses its label and its padding, and the first word left
    // is 12345. Without such a line the result is 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The reported time ends when the window has been shown and its events handled; reading the
// visible rows goes on after that and is given as a counter. Counters set inside the loop keep the
// last pass's value, hence worstRows for the slowest.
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
        // Row -1 when the list ends above the bottom edge; the loop below then still waits for
        // rows 0 to 20.
        const int onScreen = list->indexAt(list->viewport()->rect().bottomLeft()).row();
        for (bool all = false; !all;) {
            QApplication::processEvents();
            all = true;
            for (int r = 0; r <= std::max(onScreen, 20); ++r)
                all = all && b->days().summarized(r);
        }
        const double rows = double(t.nsecsElapsed()) / 1e6;
        worstRows = std::max(worstRows, rows);
        // SetIterationTime takes seconds, and shown is in milliseconds.
        state.SetIterationTime(shown / 1000);
        state.counters["rows_on_screen_read_ms"] = rows;
        state.counters["days"] = b->days().rowCount();
    }
    state.counters["worst_rows_read_ms"] = worstRows;
}
BENCHMARK(BM_ListShown1000Days)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecodeOnce(benchmark::State& state) {
    const QList<DayLogEntry> days = listDayLogs(folder->log);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qsizetype units = 0;
        // Each text is dropped once its length is added, so the days are not held in memory
        // together.
        for (const DayLogEntry& e : days)
            units += readDayLog(e.path).text.size();
        benchmark::DoNotOptimize(units);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["units_M"] = double(units) / 1e6;
        state.counters["files_MB"] = double(folder->bytes) / 1e6;
    }
}
BENCHMARK(BM_ReadAndDecodeOnce)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

/** Brings the index up to date with the folder, waiting for it; false when it failed. */
bool indexNow() {
    DayIndexer indexer(folder->index);
    bool done = false;
    bool ok = false;
    // Connected before update() so that no result is missed. The lambda writes to locals by
    // reference, which holds because the function does not return before done is set.
    QObject::connect(&indexer, &DayIndexer::finished, [&](bool r) {
        ok = r;
        done = true;
    });
    indexer.update(folder->files());
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return ok;
}

double indexMB() {
    // The write-ahead log counts too, as recent writes may still be there; a file that does not
    // exist adds 0.
    return double(QFileInfo(folder->index).size() +
                  QFileInfo(folder->index + QStringLiteral("-wal")).size()) /
           1e6;
}

void BM_IndexFromNothing(benchmark::State& state) {
    for (auto _ : state) {
        // Clears what an earlier benchmark's window may have made, outside the measured time. The
        // index built here stays for the benchmarks that follow.
        IndexStore::remove(folder->index);
        QElapsedTimer t;
        t.start();
        // SkipWithError marks the run as failed but does not leave the loop's body: the lines
        // below still run for this pass.
        if (!indexNow())
            state.SkipWithError("the index could not be made");
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["index_MB"] = indexMB();
        state.counters["files_MB"] = double(folder->bytes) / 1e6;
    }
}
BENCHMARK(BM_IndexFromNothing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IndexAfterOneDayChanged(benchmark::State& state) {
    const QString newest = folder->files().first().path;
    // Numbers the added lines across the passes, so each pass changes the day again. The lines
    // stay in the folder but hold none of the words searched for later.
    int n = 0;
    for (auto _ : state) {
        QFile f(newest);
        if (!f.open(QIODevice::Append) || f.write(toCp932(QStringLiteral("葵 > 追記 %1\r\n").arg(++n))) < 0)
            state.SkipWithError("cannot change the day");
        // Closed before the clock starts, so the added line has left QFile's buffer when files()
        // reads the day's size.
        f.close();
        QElapsedTimer t;
        t.start();
        if (!indexNow())
            state.SkipWithError("the index could not be brought up to date");
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_IndexAfterOneDayChanged)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/** Results in a screenful of the list of results. */
constexpr qsizetype kScreenful = 30;

// One search timed through either source, with the same days, query and signals, so the indexed
// and the file figures differ by the source alone.
void searchDays(benchmark::State& state, const QString& words, bool indexed) {
    // When a filter leaves out the benchmark that makes the index, it is made here, before any
    // timing.
    if (indexed && !QFileInfo::exists(folder->index))
        indexNow();
    const QList<SearchDay> days = folder->days();
    for (auto _ : state) {
        DaySearch search;
        double first = -1;
        // -1 stands for not reached yet, here and in first and total.
        double screen = -1;
        qsizetype kept = 0;
        qsizetype total = -1;
        int fromFiles = 0;
        QElapsedTimer t;
        QObject::connect(&search, &DaySearch::found, [&](const QList<DayHit>& hits, qsizetype) {
            if (first < 0)
                first = double(t.nsecsElapsed()) / 1e6;
            kept += hits.size();
            if (screen < 0 && kept >= kScreenful)
                screen = double(t.nsecsElapsed()) / 1e6;
        });
        QObject::connect(&search, &DaySearch::progress, [&](int, int, int files) { fromFiles = files; });
        QObject::connect(&search, &DaySearch::finished, [&](qsizetype n, bool) { total = n; });
        std::shared_ptr<DaySource> source;
        if (indexed)
            source = std::make_shared<IndexedSource>(folder->index, kTemplates);
        else
            source = std::make_shared<FileDaySource>(
                [](const QString& path) {
                    DayLogText d = readDayLog(path);
                    return DayRead{d.error, std::move(d.text), DayRead::File, false};
                },
                true);
        // The source is made and the signals are connected before this, so neither is measured and
        // no early result is missed.
        t.start();
        search.start(days, DayQuery{{words}, Folding::WidthAndKana, {}}, source);
        // The finished signal ends the wait by setting total, also when its count is 0.
        while (total < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const double whole = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(whole / 1000);
        state.counters["first_result_ms"] = first;
        // A search with fewer than 30 results never fills a screen, so its whole time is given
        // instead, as for the word planted once.
        state.counters["first_screenful_ms"] = screen < 0 ? whole : screen;
        state.counters["whole_count_ms"] = whole;
        state.counters["matches"] = double(total);
        state.counters["days_from_files"] = fromFiles;
    }
}

void BM_IndexedRareWord(benchmark::State& state) {
    searchDays(state, kRare, true);
}
BENCHMARK(BM_IndexedRareWord)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
void BM_IndexedCommonWord(benchmark::State& state) {
    searchDays(state, kCommon, true);
}
BENCHMARK(BM_IndexedCommonWord)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_IndexedOneCharacter(benchmark::State& state) {
    searchDays(state, kOneCharacter, true);
}
BENCHMARK(BM_IndexedOneCharacter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_FilesRareWord(benchmark::State& state) {
    searchDays(state, kRare, false);
}
BENCHMARK(BM_FilesRareWord)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_FilesCommonWord(benchmark::State& state) {
    searchDays(state, kCommon, false);
}
BENCHMARK(BM_FilesCommonWord)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The window's own search, once the index is up to date (the window brings it up to date at its start).
void searchFor(benchmark::State& state, const QString& words) {
    Services s;
    std::unique_ptr<LogBrowser> b = newBrowser(s);
    b->show();
    QApplication::processEvents();
    // Waits until the window's indexing is over, so that it neither competes with the search nor
    // adds to the memory measured.
    while (b->indexing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Found by its object name: if the window names the field otherwise, this is null and the next
    // line crashes.
    auto* field = b->findChild<QLineEdit*>(QStringLiteral("DaySearchText"));
    field->setText(words);
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 before = rssKb();
        QElapsedTimer t;
        t.start();
        b->startSearch();
        double first = -1;
        qint64 held = 0;
        while (b->searching()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // Looked at once per turn of the event loop, so the time is that of the turn in which
            // the first row was seen.
            if (first < 0 && b->hits().rowCount() > 0)
                first = double(t.nsecsElapsed()) / 1e6;
            // Growth over the pass's start, sampled between turns: a shorter peak can go unseen,
            // and shrinking counts as 0.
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
    searchFor(state, QStringLiteral("散歩")); // two characters: every day's stored words scanned
}
BENCHMARK(BM_SearchWordOnEveryLine)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SearchPlantedWord(benchmark::State& state) {
    searchFor(state, kRare); // in the oldest day only
}
BENCHMARK(BM_SearchPlantedWord)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/** grep over the days decoded to UTF-8 once: every match counted (grep -o, then wc -l). */
void grepDecoded(benchmark::State& state, const QString& words) {
    for (auto _ : state) {
        QProcess grep;
        QElapsedTimer t;
        t.start();
        // The word and the folder go in as $0 and $1, not as script text, so the shell does not
        // interpret them. -F takes the word literally, and -o prints each match on its own line,
        // so a word twice in a line counts as two. The time includes starting bash.
        grep.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("LC_ALL=C.UTF-8 grep -roF -- \"$0\" \"$1\" | wc -l"),
                    words, folder->decoded});
        // No time limit: the default of 30 seconds could cut a long run short.
        grep.waitForFinished(-1);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["matches"] = grep.readAllStandardOutput().trimmed().toDouble();
    }
}
void BM_GrepDecodedRareWord(benchmark::State& state) {
    grepDecoded(state, kRare);
}
BENCHMARK(BM_GrepDecodedRareWord)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_GrepDecodedCommonWord(benchmark::State& state) {
    grepDecoded(state, kCommon);
}
BENCHMARK(BM_GrepDecodedCommonWord)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_GrepDecodedOneCharacter(benchmark::State& state) {
    grepDecoded(state, kOneCharacter);
}
BENCHMARK(BM_GrepDecodedOneCharacter)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made, which reads it then; a platform the caller chose is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Made after the application object and before the run, outside every measured time.
    folder = std::make_unique<Folder>();
    benchmark::RunSpecifiedBenchmarks();
    // Given up while the application still exists; left to the global's own destruction, the
    // folder would outlive it.
    folder.reset();
    benchmark::Shutdown();
    return 0;
}
