#include "engine/EngineModuleTable.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The browser engine (Chromium, a system library) frees some of its objects with a size other
// than the one they were made with; AddressSanitizer's check for that would stop every run
// that shows a preview inside the engine's own code. Every other check stays on.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The quiet category is off unless a test turns it on, whatever the developer's own rules say.
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    // What a test writes to the user's cache folder (the index of past days) goes to one of its own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // The checks link the engine's module: its copy here is the one every preview and export uses.
    parlevo::useLinkedEngineModule();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
