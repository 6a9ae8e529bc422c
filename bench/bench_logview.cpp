// The log view at 100 MB and ReplaceAll on a 10 MB field (figures in ms per operation):
// - ReplaceAll with 999 replacements spread over a 10 MB field;
// - start-up with a log in CP932 of 10 KB, 1 MB, 10 MB and 100 MB (read, convert, fill the view, show it) for
// the log view
//   and for a bare QPlainTextEdit given the same file, in the same run;
// - a key typed in the middle of a 100 MB log, and next to its one lone line end;
// - the view's memory once a 100 MB log is shown (the process's resident size before and after),
//   and a resize of the window with a 100 MB log (extreme texts: bench_extremes);
// - the kept text of a 100 MB log read a chunk at a time, as the close encodes it;
// - Ctrl+Home then Ctrl+End on a shown 100 MB log (time of each, resident size after), and the
//   memory of 100 MB of bare CR shown;
// - Select All then copy at 10 MB and 100 MB (the clipboard's text read once, as a paste does; beside
//   it the time of encoding the text to UTF-8 for the clipboard, and the memory the copy held), typing
//   over a whole-text selection, Ctrl+Shift+End from the middle of 100 MB, and a key in a line of
//   300,000 characters after Select All.
#include "core/AppState.h"
#include "core/Cp932.h"
#include "core/Module1.h"
#include "durability/FileAccess.h"
#include "log_view/LogView.h"
#include "platform/Parallel.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace parlevo;

namespace {

constexpr qsizetype k100MB = 100 * 1000 * 1000;

QString japaneseLog(qsizetype bytes) {
    const QString line =
        QStringLiteral("大翔 > 今日はいい天気ですね。散歩に行きませんか(01/03 金 09:05:07)\r\n");
    const qsizetype lineBytes = toCp932(line).size();
    QString text;
    text.reserve(bytes);
    for (qsizetype total = 0; total < bytes; total += lineBytes)
        text += line;
    return text;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_ReplaceAll10MBField999(benchmark::State& st) {
    AppState state;
    ScriptedDialogs dialogs;
    FixedClock clock;
    Module1 m(state, dialogs, clock);
    QString field;
    for (int i = 0; i < 999; ++i)
        field += QString(10010, QLatin1Char('a')) + QStringLiteral("&quot;");
    for (auto _ : st) {
        QString t = field;
        const auto start = Clock::now();
        m.ReplaceAll(t, QStringLiteral("&quot;"), QStringLiteral("\""));
        st.SetIterationTime(msSince(start) / 1000.0);
        benchmark::DoNotOptimize(t);
    }
}

struct LogFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("20250103.txt"));
    explicit LogFile(qsizetype bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(toCp932(japaneseLog(bytes)));
    }
};
std::unique_ptr<LogFile> logFile;
qsizetype logFileBytes = 0;

template <class View> void startUp(benchmark::State& st, qsizetype bytes) {
    if (!logFile || logFileBytes != bytes) {
        logFile = std::make_unique<LogFile>(bytes);
        logFileBytes = bytes;
    }
    auto once = [] {
        View view;
        const QString text = fromCp932(readWholeFile(logFile->path).bytes);
        if constexpr (std::is_same_v<View, LogView>)
            view.setText(text);
        else
            view.setPlainText(text);
        view.show();
        QApplication::processEvents();
    };
    if (bytes <= 10'000'000)
        once(); // not timed: neither widget is the first to meet a cold cache
    for (auto _ : st) {
        const auto start = Clock::now();
        once();
        st.SetIterationTime(msSince(start) / 1000.0);
    }
}
// What no view can go below: the file read and decoded.
void readAndDecode(benchmark::State& st, qsizetype bytes) {
    if (!logFile || logFileBytes != bytes) {
        logFile = std::make_unique<LogFile>(bytes);
        logFileBytes = bytes;
    }
    for (auto _ : st) {
        const auto start = Clock::now();
        const QString text = fromCp932(readWholeFile(logFile->path).bytes);
        benchmark::DoNotOptimize(text.constData());
        st.SetIterationTime(msSince(start) / 1000.0);
    }
}
void BM_StartUp_ReadAndDecode(benchmark::State& st) {
    readAndDecode(st, st.range(0));
}
void BM_StartUp100MB_ReadAndDecode(benchmark::State& st) {
    readAndDecode(st, k100MB);
}
// The same file for both, from 10 KB to 10 MB, each size the log view first.
void BM_StartUp_LogView(benchmark::State& st) {
    startUp<LogView>(st, st.range(0));
}
void BM_StartUp_BareQPlainTextEdit(benchmark::State& st) {
    startUp<QPlainTextEdit>(st, st.range(0));
}
void BM_StartUp100MB_LogView(benchmark::State& st) {
    startUp<LogView>(st, k100MB);
}
void BM_StartUp100MB_BareQPlainTextEdit(benchmark::State& st) {
    startUp<QPlainTextEdit>(st, k100MB);
}

std::unique_ptr<LogView> bigView;
qsizetype afterLoneLf = 0;
// One 100 MB view shared by the typing benchmarks, with one lone LF a quarter of the way in.
void makeBigView() {
    if (bigView)
        return;
    QString text = japaneseLog(k100MB);
    const qsizetype quarter = text.indexOf(QStringLiteral("\r\n"), text.size() / 4);
    text.remove(quarter, 1);
    afterLoneLf = quarter + 1;
    bigView = std::make_unique<LogView>();
    bigView->resize(800, 600);
    bigView->setText(text);
    bigView->show();
    QApplication::processEvents();
}
void key(QWidget* w, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// One key typed at an index of the 100 MB log (timed), then taken back (not timed).
void typeAt(benchmark::State& st, qsizetype index) {
    for (auto _ : st) {
        bigView->setSelStart(index);
        QApplication::processEvents();
        const auto start = Clock::now();
        key(bigView.get(), Qt::Key_X, QStringLiteral("x"));
        st.SetIterationTime(msSince(start) / 1000.0);
        key(bigView.get(), Qt::Key_Backspace, QString());
    }
}
void BM_KeyInTheMiddleOf100MB(benchmark::State& st) {
    makeBigView();
    typeAt(st, bigView->length() / 2 + 7);
}
void BM_KeyNextToTheLoneLineEndIn100MB(benchmark::State& st) {
    makeBigView();
    typeAt(st, afterLoneLf);
}

// The kept text of the 100 MB view read a chunk at a time, as the close encodes it: on this
// thread, and in eight parts on eight threads at once.
void BM_KeptPiecesRead100MB(benchmark::State& st) {
    makeBigView();
    const KeptText::Pieces pieces = bigView->keptPieces();
    const std::size_t parts = std::size_t(st.range(0));
    for (auto _ : st) {
        const auto start = Clock::now();
        const std::vector<KeptText::Pieces> cut = pieces.split(parts);
        std::vector<qsizetype> read(cut.size());
        inParallel(
            cut.size(),
            [&](std::size_t i) { cut[i].forEach([&](QStringView piece) { read[i] += piece.size(); }); },
            cut.size());
        st.SetIterationTime(msSince(start) / 1000.0);
        benchmark::DoNotOptimize(read.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * pieces.length() * 2);
}

double residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / 1e6 : 0;
}

// Run first, in a process of its own: memory that the kept text and the shown view hold.
void BM_MemoryShown100MB(benchmark::State& st) {
    for (auto _ : st) {
        const double before = residentMB();
        const auto start = Clock::now();
        auto view = std::make_unique<LogView>();
        view->resize(800, 600);
        view->setText(japaneseLog(k100MB));
        view->show();
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
        st.counters["MB_resident_over_start"] = residentMB() - before;
        st.counters["MB_file_cp932"] = 100;
    }
}

void keyWith(QWidget* w, int code, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    QApplication::sendEvent(w, &release);
}

// In a process of its own: a look at the start of a shown 100 MB log and back to its end.
void BM_CtrlHomeThenEnd100MB(benchmark::State& st) {
    auto view = std::make_unique<LogView>();
    view->resize(800, 600);
    view->setText(japaneseLog(k100MB));
    view->show();
    QApplication::processEvents();
    const double shown = residentMB();
    for (auto _ : st) {
        auto start = Clock::now();
        keyWith(view.get(), Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
        const double home = msSince(start);
        start = Clock::now();
        keyWith(view.get(), Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        const double end = msSince(start);
        st.SetIterationTime((home + end) / 1000.0);
        st.counters["home_ms"] = home;
        st.counters["end_ms"] = end;
        st.counters["MB_resident_shown"] = shown;
        st.counters["MB_resident_after"] = residentMB();
    }
}

// In a process of its own: 100 MB of bare CR, every character a line end.
void BM_MemoryShownBareCr100MB(benchmark::State& st) {
    for (auto _ : st) {
        const double before = residentMB();
        const auto start = Clock::now();
        auto view = std::make_unique<LogView>();
        view->resize(800, 600);
        view->setText(QString(k100MB, QLatin1Char('\r')));
        view->show();
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
        st.counters["MB_resident_over_start"] = residentMB() - before;
    }
}

void BM_Resize100MB(benchmark::State& st) {
    auto view = std::make_unique<LogView>();
    view->resize(800, 600);
    view->setText(japaneseLog(k100MB));
    view->show();
    view->moveCaretToEnd();
    QApplication::processEvents();
    int width = 800;
    for (auto _ : st) {
        width = width == 800 ? 640 : 800;
        const auto start = Clock::now();
        view->resize(width, 600);
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
    }
}

std::unique_ptr<LogView> shownView(const QString& text) {
    auto view = std::make_unique<LogView>();
    view->resize(800, 600);
    view->setText(text);
    view->show();
    QApplication::processEvents();
    return view;
}

// Ctrl+A, Ctrl+C and the clipboard's text read (timed), beside encoding the same text for the
// clipboard; memory over the shown view while the copy is held.
void BM_SelectAllCopy(benchmark::State& st) {
    const QString log = japaneseLog(st.range(0));
    auto view = shownView(log);
    for (auto _ : st) {
        QApplication::clipboard()->clear();
        const double before = residentMB();
        auto start = Clock::now();
        keyWith(view.get(), Qt::Key_A, Qt::ControlModifier);
        keyWith(view.get(), Qt::Key_C, Qt::ControlModifier);
        // As another program pastes it: the bytes the window system serves.
        const QByteArray served =
            QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain;charset=utf-8"));
        const double copy = msSince(start);
        st.SetIterationTime(copy / 1000.0);
        const double held = residentMB() - before;
        start = Clock::now();
        const QByteArray encoded = log.toUtf8();
        const double encode = msSince(start);
        if (served.size() != encoded.size() - log.count(QLatin1Char('\r')))
            st.SkipWithError("the copy is not the whole text");
        st.counters["ms_encode_for_clipboard"] = encode;
        st.counters["copy_over_encode"] = copy / encode;
        st.counters["MB_held_by_copy"] = held;
        st.counters["MB_text_utf16"] = double(log.size()) * 2 / 1e6;
        view->moveCaretToEnd();
        QApplication::clipboard()->clear();
    }
}

// One key typed over a whole-text selection (timed); the text is set again between.
void BM_TypeOverSelectAll(benchmark::State& st) {
    const QString log = japaneseLog(st.range(0));
    auto view = shownView(log);
    for (auto _ : st) {
        keyWith(view.get(), Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
        const auto start = Clock::now();
        key(view.get(), Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
        view->setText(log);
        QApplication::processEvents();
    }
}

// Ctrl+Shift+End with the caret in the middle of 100 MB (timed).
void BM_CtrlShiftEndFromTheMiddle100MB(benchmark::State& st) {
    auto view = shownView(japaneseLog(k100MB));
    for (auto _ : st) {
        view->setSelStart(view->length() / 2);
        QApplication::processEvents();
        const auto start = Clock::now();
        keyWith(view.get(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
        st.counters["document_chars"] = view->document()->characterCount();
        view->moveCaretToEnd();
        QApplication::processEvents();
    }
}

// A 10 MB log with a line of 300,000 characters in its middle: Select All, the caret put back in
// the line, then a key typed there (timed) and taken back.
void BM_KeyIn300KLineAfterSelectAll(benchmark::State& st) {
    QString log = japaneseLog(10'000'000);
    const qsizetype middle = log.indexOf(QStringLiteral("\r\n"), log.size() / 2) + 2;
    log.insert(middle, QString(300'000, QChar(0x3042)) + QStringLiteral("\r\n"));
    auto view = shownView(log);
    for (auto _ : st) {
        keyWith(view.get(), Qt::Key_A, Qt::ControlModifier);
        view->setSelStart(middle + 150'000);
        QApplication::processEvents();
        const auto start = Clock::now();
        key(view.get(), Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        st.SetIterationTime(msSince(start) / 1000.0);
        st.counters["document_chars"] = view->document()->characterCount();
        key(view.get(), Qt::Key_Backspace, QString());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    { // fonts and styles loaded once, before either widget is measured
        LogView warm;
        warm.setText(QStringLiteral("warm\r\n"));
        warm.show();
        QPlainTextEdit bare;
        bare.setPlainText(QStringLiteral("warm"));
        bare.show();
        QApplication::processEvents();
    }
    benchmark::RegisterBenchmark("MemoryShown100MB", BM_MemoryShown100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("CtrlHomeThenEnd100MB", BM_CtrlHomeThenEnd100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("MemoryShownBareCr100MB", BM_MemoryShownBareCr100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("Resize100MB", BM_Resize100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    for (const qsizetype bytes : {qsizetype(10'000'000), k100MB})
        benchmark::RegisterBenchmark("SelectAllCopy", BM_SelectAllCopy)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    for (const qsizetype bytes : {qsizetype(10'000'000), k100MB})
        benchmark::RegisterBenchmark("TypeOverSelectAll", BM_TypeOverSelectAll)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RegisterBenchmark("CtrlShiftEndFromTheMiddle100MB", BM_CtrlShiftEndFromTheMiddle100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("KeyIn300KLineAfterSelectAll", BM_KeyIn300KLineAfterSelectAll)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("ReplaceAll10MBField999", BM_ReplaceAll10MBField999)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const qsizetype bytes : {10'000, 1'000'000, 10'000'000}) {
        const int iterations = bytes <= 10'000 ? 50 : bytes <= 1'000'000 ? 10 : 3;
        benchmark::RegisterBenchmark("StartUp/ReadAndDecode", BM_StartUp_ReadAndDecode)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        benchmark::RegisterBenchmark("StartUp/LogView", BM_StartUp_LogView)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        benchmark::RegisterBenchmark("StartUp/BareQPlainTextEdit", BM_StartUp_BareQPlainTextEdit)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    }
    benchmark::RegisterBenchmark("StartUp100MB/ReadAndDecode", BM_StartUp100MB_ReadAndDecode)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("StartUp100MB/LogView", BM_StartUp100MB_LogView)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("StartUp100MB/BareQPlainTextEdit", BM_StartUp100MB_BareQPlainTextEdit)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("KeyInTheMiddleOf100MB", BM_KeyInTheMiddleOf100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("KeyNextToTheLoneLineEndIn100MB", BM_KeyNextToTheLoneLineEndIn100MB)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("KeptPiecesRead100MB", BM_KeptPiecesRead100MB)
        ->Arg(1)
        ->Arg(8)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bigView.reset();
    benchmark::Shutdown();
    return 0;
}
