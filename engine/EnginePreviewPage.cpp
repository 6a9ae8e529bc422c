/*
 * Shows the log page in a web view and turns the engine's signals into calls of the handlers given
 * at construction. Loading, scripts and searches finish later, so their results arrive through
 * callbacks on the event loop. One flag, set by a successful load and cleared by a crash, decides
 * whether a failed load is reported.
 */
#include "engine/EnginePreviewPage.h"

#include "engine/LockedPage.h"
#include "engine/LockedProfile.h"
#include "engine/LogScheme.h"
#include "engine/PageFaces.h"

#include <QMenu>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace parlevo {

// Members are initialized in the order the header declares them, so the profile must stay declared
// before the page that is built on it.
EnginePreviewPage::EnginePreviewPage(QWidget* parent, Handlers handlers)
    : m_handlers(std::move(handlers)), m_profile(new LockedProfile), m_page(new LockedPage(m_profile)),
      m_view(new QWebEngineView(parent)) {
    m_view->setObjectName(QStringLiteral("PreviewPage"));
    applyPageFaces(m_page->settings()); // the faces the export uses too
    m_view->setPage(m_page);
    m_view->setAcceptDrops(false);
    // Replaces the engine's own context menu with the two actions below.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(m_view);
        menu.addAction(QStringLiteral("コピー(&C)"), this,
                       [this] { m_page->triggerAction(QWebEnginePage::Copy); })
            ->setEnabled(m_page->hasSelection());
        menu.addAction(QStringLiteral("すべて選択(&A)"), this,
                       [this] { m_page->triggerAction(QWebEnginePage::SelectAll); });
        menu.exec(m_view->mapToGlobal(at));
    });
    connect(m_page, &LockedPage::linkClicked, this, [this](const QUrl& url) { m_handlers.linkClicked(url); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // Loads of other addresses, such as a followed link, say nothing about the log page and
        // must not change m_ready.
        if (info.url() != logPageUrl())
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            m_ready = true;
            m_handlers.loaded(true);
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !m_ready) {
            m_handlers.loaded(false); // a refused navigation later is no failure of the page
        }
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                // Cleared before the handler runs, which may load again at once: if that load
                // fails too, it is then reported as loaded(false) and not taken for a refused
                // navigation.
                m_ready = false;
                m_handlers.crashed();
            });
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, [this] { m_handlers.scrolled(); });
}

EnginePreviewPage::~EnginePreviewPage() {
    // The page goes before its profile, as the engine requires.
    delete m_view;
    delete m_page;
    delete m_profile;
}

QWidget* EnginePreviewPage::view() const {
    return m_view;
}

QWebEnginePage* EnginePreviewPage::page() const {
    return m_page;
}

void EnginePreviewPage::setFolder(const QString& folder) {
    m_profile->setFolder(folder);
    // The HTTP cache is keyed by address, not by folder, so without this a picture of the former
    // folder could be shown under the same name.
    m_profile->clearHttpCache(); // the same names may stand for another folder's files
}

void EnginePreviewPage::load() {
    m_page->loadLogPage();
}

void EnginePreviewPage::run(const QString& script, const std::function<void(const QVariant&)>& done) {
    // An empty std::function must not reach the engine, since calling it would throw; the overload
    // without a callback is used then. The application world keeps these scripts apart from the
    // page's own.
    if (done)
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    else
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

double EnginePreviewPage::scrollY() const {
    return m_page->scrollPosition().y();
}

double EnginePreviewPage::contentsHeight() const {
    return m_page->contentsSize().height();
}

void EnginePreviewPage::find(const QString& needle, bool backward, bool caseSensitive,
                             const std::function<void(int active, int count)>& done) {
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (caseSensitive)
        flags |= QWebEnginePage::FindCaseSensitively;
    if (!done) {
        m_page->findText(needle, flags);
        return;
    }
    // The result comes after find() has returned, so the lambda keeps its own copy of done; a
    // captured reference could dangle by then.
    m_page->findText(needle, flags, [done](const QWebEngineFindTextResult& r) {
        done(r.activeMatch(), r.numberOfMatches());
    });
}

} // namespace parlevo
