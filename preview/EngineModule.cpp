/*
 * Loads the preview engine's library on first request and hands out its module and symbols. One
 * static record keeps the outcome, so a failed load is not tried again and its message is given to
 * each later caller that asks why. Symbol lookups go through the module request first, which is
 * what fills in the resolver. Two setters replace the whole record: one supplies a module without
 * loading, the other makes the next request load from a given file.
 */
#include "preview/EngineModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <sys/resource.h>

namespace parlevo {

namespace {

struct Loaded {
    bool tried = false;
    const EngineModule* module = nullptr;
    QString why;
    std::function<void*(const char*)> symbols;
    QString file; ///< set: load from here only
};

Loaded& loaded() {
    static Loaded state;
    return state;
}

/** Where the module is: beside the program (a build, a portable folder), else where it is installed. */
QStringList candidates() {
    const QString here = QCoreApplication::applicationDirPath();
    return {here + QStringLiteral("/" PARLEVO_ENGINE_FILE),
            here + QStringLiteral("/" PARLEVO_ENGINE_INSTALLED_DIR "/" PARLEVO_ENGINE_FILE)};
}

// Marks the attempt before anything can fail, so the early returns count as the one try too.
void load(Loaded& state) {
    state.tried = true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        state.why = addressSpaceShortage(quint64(limit.rlim_cur));
        if (!state.why.isEmpty())
            return;
    }
    const QStringList files = state.file.isEmpty() ? candidates() : QStringList{state.file};
    QString error;
    for (const QString& file : files) {
        // A missing candidate is passed over silently, leaving error empty for the hint below; a
        // file set by name is tried regardless, so that its own load error is reported.
        if (state.file.isEmpty() && !QFileInfo::exists(file))
            continue;
        auto* library = new QLibrary(file); // kept loaded to the end: the engine cannot be unloaded
        // The engine notes, as it loads, that it was not set up before the application object
        // (for its shared OpenGL context); the module draws without OpenGL, the note is moot.
        static QtMessageHandler previous = nullptr;
        // The handler must be a plain function pointer, so the lambda captures nothing and reaches
        // previous as a static.
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (!text.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) &&
                    previous)
                    previous(type, context, text);
            });
        const bool ok = library->load();
        qInstallMessageHandler(previous);
        if (!ok) {
            error = library->errorString();
            delete library;
            continue;
        }
        using Entry = const EngineModule* (*)();
        const auto entry = reinterpret_cast<Entry>(library->resolve(kEngineModuleSymbol));
        if (!entry) {
            error = library->errorString();
            continue;
        }
        state.module = entry();
        state.symbols = [library](const char* name) {
            return reinterpret_cast<void*>(library->resolve(name));
        };
        return;
    }
    state.why =
        QStringLiteral("プレビューを表示できません。表示に使うライブラリ (%1) を読み込めませんでした。%2")
            .arg(QStringLiteral(PARLEVO_ENGINE_FILE),
                 error.isEmpty() ? QStringLiteral("プログラムと一緒に入れてください。") : error);
}

} // namespace

QString addressSpaceShortage(quint64 limit) {
    if (limit >= kEngineAddressSpace)
        return {};
    // The shift turns bytes into whole MB, rounded down: 3221225472 bytes read as 3072.
    return QStringLiteral("プレビューを表示できません。使えるアドレス空間が %1 MB に制限されています "
                          "(ulimit -v)。表示には %2 MB 必要です。")
        .arg(limit >> 20)
        .arg(kEngineAddressSpace >> 20);
}

const EngineModule* engineModule(QString* why) {
    Loaded& state = loaded();
    if (!state.tried)
        load(state);
    // On success why is left untouched.
    if (!state.module && why)
        *why = state.why;
    return state.module;
}

void* engineSymbol(const char* name, QString* why) {
    if (!engineModule(why))
        return nullptr;
    void* symbol = loaded().symbols(name);
    if (!symbol && why)
        *why = QStringLiteral("プレビューを表示できません。表示に使うライブラリ (%1) が古いか壊れています。")
                   .arg(QStringLiteral(PARLEVO_ENGINE_FILE));
    return symbol;
}

// With a module that is not null, symbols must be callable: engineSymbol calls it unchecked.
void useLinkedEngine(const EngineModule* module, std::function<void*(const char*)> symbols) {
    Loaded& state = loaded();
    state = Loaded{};
    state.tried = true;
    state.module = module;
    state.symbols = std::move(symbols);
}

// Forgets an earlier outcome without unloading its library; an empty path brings back the usual
// candidates.
void useEngineModuleFile(const QString& path) {
    Loaded& state = loaded();
    state = Loaded{};
    state.file = path;
}

} // namespace parlevo
