// Reading and writing a 10 MB Japanese daily log, and the CP932 conversion on its own.
#include "core/Cp932.h"
#include "core/Module1.h"
#include "durability/FileAccess.h"
#include "formats/DailyLog.h"
#include "formats/RecordFile.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace parlevo;

namespace {

// Measures the throughput of CP932 encoding and decoding, of writing and loading a day's log, and
// of splitting one long malformed record line into fields. The log benchmarks share a single
// generated text, and those that touch the disk work in a temporary application directory set up
// anew for each run. Setup and the final size lookup stay outside the timed loops, so they add
// nothing to the measured time.
constexpr qsizetype kLogBytes = 10 * 1000 * 1000;

/** A day's log as the sample room writes it, 10 MB in CP932. */
const QString& japaneseLog() {
    // The static is filled on the first call and reused afterwards, so callers ask for it before
    // their timed loop to keep the generation out of the figures.
    static const QString text = [] {
        const QString names[] = {QStringLiteral("大翔"), QStringLiteral("陽菜"), QStringLiteral("葵")};
        const QString words[] = {
            QStringLiteral("こんにちは、今日はいい天気ですね。"),
            QStringLiteral("ｶﾀｶﾅも漢字も①②③も～〜－も使えます！"),
            QStringLiteral("<b>HTMLの断片</b>も書けるので、ログをそのまま貼れます。"),
            QStringLiteral("髙橋さんは來週の會議に出ますか？"),
        };
        QString t = QStringLiteral("【チャット 初心者 ルーム - 2025/01/03(金)】\r\n");
        qsizetype bytes = 0;
        for (int i = 0; bytes < kLogBytes; ++i) {
            // The clock advances one second a line from 09:00:00, so i = 3661 gives 10:01:01. The
            // hour stays within 09 to 23 and wraps to 09 at i = 54000.
            const QString line = names[i % 3] + QStringLiteral(" > ") + words[i % 4] +
                                 QStringLiteral("(01/03 金 %1:%2:%3)\r\n")
                                     .arg(9 + i / 3600 % 15, 2, 10, QLatin1Char('0'))
                                     .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(i % 60, 2, 10, QLatin1Char('0'));
            if (i % 50 == 49) {
                t += QString(10, QChar(0x2500)) + QStringLiteral("\r\n"); // a rule line
                // Ten rule characters of two CP932 bytes each, plus CR and LF.
                bytes += 22;
            }
            t += line;
            // Counts encoded bytes, since t.size() would give UTF-16 units and most of these
            // characters take two bytes in CP932.
            bytes += toCp932(line).size();
        }
        return t;
    }();
    return text;
}

// Member order matters: m is built from state, dialogs and clock, so they must be declared before
// it. dir comes first and is therefore destroyed last, removing the directory and the log in it.
struct LogSetup {
    QTemporaryDir dir;
    AppState state;
    ScriptedDialogs dialogs;
    FixedClock clock;
    Module1 m{state, dialogs, clock};
    KnownFiles known;
    LogSetup() {
        setConstants(state);
        makeSampleRoom(state);
        state.AppDir = dir.path() + QLatin1Char('/');
        state.LogDir = state.AppDir + QStringLiteral("log/");
        state.LogPath = state.LogDir + QStringLiteral("20250103.txt");
        makeDirectory(state.LogDir);
    }
};

void BM_ToCp932(benchmark::State& st) {
    const QString& text = japaneseLog();
    qsizetype bytes = 0;
    for (auto _ : st) {
        const QByteArray b = toCp932(text);
        bytes = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    // The rate counts CP932 bytes produced, not the UTF-16 input.
    st.SetBytesProcessed(int64_t(st.iterations()) * bytes);
}

/** The 10 MB log decoded in pieces on several threads (Arg 1), or in one piece on this one (Arg 0). */
void BM_FromCp932(benchmark::State& st) {
    const QByteArray bytes = toCp932(japaneseLog());
    const qsizetype pieces = st.range(0) ? kCp932PieceBytes : 0;
    for (auto _ : st) {
        const QString t = fromCp932(bytes, pieces);
        benchmark::DoNotOptimize(t.constData());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * bytes.size());
}

void BM_WriteTodayLog(benchmark::State& st) {
    LogSetup s;
    const QString& text = japaneseLog();
    for (auto _ : st) {
        if (WriteTodayLog(s.state, text, s.known) != 0)
            st.SkipWithError("WriteTodayLog failed");
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * readWholeFile(s.state.LogPath).bytes.size());
}

/**
 * The 10 MB log ten times over (100 MB), written from a text in chunks of 4,096 units as the log
 * view gives it: on this thread (Arg 0), or in parts on several (Arg 1), as the close writes it.
 */
void BM_WriteLogFromChunks(benchmark::State& st) {
    LogSetup s;
    QString text;
    for (int i = 0; i < 10; ++i)
        text += japaneseLog();
    static constexpr qsizetype kChunk = 4096;
    auto chunksOf = [](QStringView whole) {
        // Captures only a view, so text must outlive every snapshot made from it. The last chunk
        // may be shorter than kChunk, and an empty view makes no call to take.
        return [whole](const TextSnapshot::Take& take) {
            for (qsizetype at = 0; at < whole.size(); at += kChunk)
                take(whole.sliced(at, std::min(kChunk, whole.size() - at)));
        };
    };
    TextSnapshot snapshot{text.size(), chunksOf(text)};
    if (st.range(0)) {
        snapshot.split = [&](std::size_t parts) {
            std::vector<TextSnapshot> out;
            for (std::size_t p = 0; p < parts; ++p) {
                // Cut at chunk edges; the sample log holds no pair of surrogates to keep together.
                const qsizetype from = text.size() * qsizetype(p) / qsizetype(parts) / kChunk * kChunk;
                // A part ends where the same formula starts the next, so nothing is lost or
                // doubled. With 10,000 units in 2 parts, the first covers 0 to 4096 and the second
                // 4096 to 10,000.
                const qsizetype to =
                    p + 1 == parts ? text.size()
                                   : text.size() * qsizetype(p + 1) / qsizetype(parts) / kChunk * kChunk;
                out.push_back({to - from, chunksOf(QStringView(text).sliced(from, to - from))});
            }
            return out;
        };
    }
    for (auto _ : st) {
        if (writeLogFile(s.state.LogPath, s.state.LogDir, snapshot, text.size(), s.known) != 0)
            st.SkipWithError("writeLogFile failed");
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * readWholeFile(s.state.LogPath).bytes.size());
}

void BM_LoadTodayLog(benchmark::State& st) {
    LogSetup s;
    WriteTodayLog(s.state, japaneseLog(), s.known);
    const qsizetype size = readWholeFile(s.state.LogPath).bytes.size();
    for (auto _ : st) {
        const QString t = LoadTodayLog(s.m, s.known);
        // A text shorter than the one written means the existing file was not what came back, and
        // the timing would be meaningless.
        if (t.size() < japaneseLog().size())
            st.SkipWithError("LoadTodayLog gave a new log");
        benchmark::DoNotOptimize(t.constData());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * size);
    st.counters["file_bytes"] = double(size);
}

/** A 10 MB line of strings with junk after each closing quote: reading stays linear. */
void BM_ReadFieldsOfALongBrokenLine(benchmark::State& st) {
    QString line;
    for (int i = 0; i < 1000000; ++i)
        line += QStringLiteral("\"ab\"x,");
    const qsizetype chars = line.size();
    for (auto _ : st) {
        // A fresh reader each time, because the previous one has already consumed the line.
        RecordReader r(line);
        QString field;
        while (r.ReadFields({&field}) == 0)
            benchmark::DoNotOptimize(field.constData());
        // The line ends in a comma, and the expected count allows no extra empty field after it.
        if (r.fieldsRead() != 1000000)
            st.SkipWithError("wrong number of fields");
    }
    // Each of the 6,000,000 characters is a two-byte UTF-16 unit, making 12,000,000 bytes a pass.
    st.SetBytesProcessed(int64_t(st.iterations()) * chars * 2);
}

BENCHMARK(BM_ToCp932)->Unit(benchmark::kMillisecond);
// Wall-clock time is used because the main thread's CPU time would miss work done on other
// threads; for the file benchmarks it also includes waiting for the disk.
BENCHMARK(BM_FromCp932)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTodayLog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteLogFromChunks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadTodayLog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFieldsOfALongBrokenLine)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it must stand outside the namespaces.
BENCHMARK_MAIN();
