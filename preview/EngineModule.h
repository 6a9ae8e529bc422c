#pragma once
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;
class QWebEnginePage;
class QWebEngineView;

namespace parlevo {

class LockedProfile;

/**
 * The browser engine's locked-down page in its view, as a preview uses it. Made by the engine's
 * module (engine/), which is loaded only when a preview, an export or a past day's view first
 * needs the engine: the program itself never links the engine, whose mere loading would set up
 * its OpenGL context while the application object is made.
 */
class PreviewPage {
public:
    /** What the page tells its preview; each is called on the window's thread. */
    struct Handlers {
        std::function<void(bool ok)> loaded; ///< the program's page loaded (or failed to)
        std::function<void()> crashed;       ///< the page's process ended abnormally
        std::function<void()> scrolled;      ///< the page's scroll position changed
        std::function<void(const QUrl&)> linkClicked;
    };
    virtual ~PreviewPage() = default;

    /** The engine's view, a child of the widget the page was made for. */
    virtual QWidget* view() const = 0;
    /** The folder the page's pictures and style sheets come from; forgets what it had read. */
    virtual void setFolder(const QString& folder) = 0;
    /** Loads the program's empty page. */
    virtual void load() = 0;
    /** Runs a script in the page's own world (page scripts stay off); done gets its result. */
    virtual void run(const QString& script, const std::function<void(const QVariant&)>& done) = 0;
    virtual double scrollY() const = 0;
    virtual double contentsHeight() const = 0;
    /** Marks needle on the page (empty: clears the marks); done gets the active match and the count. */
    virtual void find(const QString& needle, bool backward, bool caseSensitive,
                      const std::function<void(int active, int count)>& done) = 0;

    /** The engine's own objects, for code that links the engine (its checks). */
    virtual QWebEnginePage* page() const = 0;
    virtual QWebEngineView* webView() const = 0;
    virtual const LockedProfile* profile() const = 0;
};

/** The engine module's table of entry points. */
struct EngineModule {
    /** Why the engine cannot run here, in words for the user, or empty when it can. */
    QString (*unavailableReason)();
    /** A new page in a view that is a child of parent. */
    PreviewPage* (*createPage)(QWidget* parent, PreviewPage::Handlers handlers);
};

/** The symbol of the module that gives its EngineModule. */
inline constexpr char kEngineModuleSymbol[] = "parlevo_engine_module";

/**
 * The engine's module, loaded on the first call (after the QApplication exists) from beside the
 * program or from the installed program's library folder; nullptr when it cannot be loaded, and
 * *why then says so in words for the user.
 */
const EngineModule* engineModule(QString* why);
/** Another entry point of the loaded module (nullptr, with why, where there is none). */
void* engineSymbol(const char* name, QString* why);

/**
 * The address space the engine needs in the program's own process (its browser side reserves
 * about 4.3 GB as it starts, whatever the log): under a lower limit (ulimit -v, prlimit --as)
 * it would end the whole program as it starts.
 */
inline constexpr quint64 kEngineAddressSpace = quint64(6) << 30;
/** Why the engine cannot start under this limit on the address space (bytes), or empty. */
QString addressSpaceShortage(quint64 limit);

/** For programs that link the engine (the checks, the benchmarks): use this table, load nothing. */
void useLinkedEngine(const EngineModule* module, std::function<void*(const char*)> symbols);
/** Loads the module from this file instead (a check of a module that fails to load). */
void useEngineModuleFile(const QString& path);

} // namespace parlevo
