#pragma once
// The main of a benchmark program: offscreen unless a platform is given, the program's own copy
// of the browser engine's module when it shows it, then Google Benchmark's run.
#include "engine/EngineModuleTable.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace parlevo::bench {

enum class Engine { NotUsed, Used };

inline int runBenchmarks(int argc, char** argv, Engine engine) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (engine == Engine::Used)
        useLinkedEngineModule();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace parlevo::bench
