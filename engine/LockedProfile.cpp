/*
 * Sets up a browser profile that filters each request by address and kind before it is served. A
 * request meets the interceptor first, and what passes goes to the scheme handler, which is given
 * the log folder through setFolder(). The profile is the parent of both objects, so its destructor
 * detaches them before they are destroyed.
 */
#include "engine/LockedProfile.h"

#include "engine/LogScheme.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineSettings>

namespace parlevo {

// Starts from refusal, and only the listed kinds can lift it. An image under the program's scheme
// passes, while a script under the same scheme falls to the default case and is blocked.
void OwnSchemeOnly::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const bool own = info.requestUrl().scheme() == QLatin1String(kLogScheme);
    bool allowed = false;
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        // The main frame must match the page's whole address; the scheme alone is enough only for
        // pictures and style sheets.
        allowed = own && info.requestUrl() == logPageUrl();
        break;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        allowed = own;
        break;
    default:
        break;
    }
    if (!allowed) {
        ++m_refused;
        info.block(true);
    }
}

// Given a parent but no storage name, the base class makes an off-the-record profile.
LockedProfile::LockedProfile(QObject* parent)
    : QWebEngineProfile(parent), m_handler(new LogSchemeHandler(this)), m_gate(new OwnSchemeOnly(this)) {
    // Keeps cached responses in memory instead of on disk.
    setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    setSpellCheckEnabled(false);
    setUrlRequestInterceptor(m_gate);
    installUrlSchemeHandler(QByteArray(kLogScheme), m_handler);
    connect(this, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

    // Pages of this profile take these values as their defaults unless they set their own.
    QWebEngineSettings* s = settings();
    using S = QWebEngineSettings;
    for (const S::WebAttribute off : {S::JavascriptEnabled,
                                      S::JavascriptCanOpenWindows,
                                      S::JavascriptCanAccessClipboard,
                                      S::JavascriptCanPaste,
                                      S::PluginsEnabled,
                                      S::DnsPrefetchEnabled,
                                      S::HyperlinkAuditingEnabled,
                                      S::LocalStorageEnabled,
                                      S::WebGLEnabled,
                                      S::Accelerated2dCanvasEnabled,
                                      S::NavigateOnDropEnabled,
                                      S::LocalContentCanAccessRemoteUrls,
                                      S::LocalContentCanAccessFileUrls,
                                      S::AllowRunningInsecureContent,
                                      S::AllowGeolocationOnInsecureOrigins,
                                      S::FullScreenSupportEnabled,
                                      S::ScreenCaptureEnabled,
                                      S::AutoLoadIconsForPage,
                                      S::PdfViewerEnabled,
                                      S::ErrorPageEnabled,
                                      S::FocusOnNavigationEnabled,
                                      S::AllowWindowActivationFromJavaScript,
                                      S::XSSAuditingEnabled,
                                      S::TouchIconsEnabled})
        s->setAttribute(off, false);
    // These two restrict when on, unlike the list above: media waits for a user's gesture, and
    // WebRTC is held to public interfaces.
    for (const S::WebAttribute on : {S::WebRTCPublicInterfacesOnly, S::PlaybackRequiresUserGesture})
        s->setAttribute(on, true);
}

LockedProfile::~LockedProfile() {
    // The engine may still ask the interceptor while the profile goes: take it away first.
    setUrlRequestInterceptor(nullptr);
    // The handler is a child object and outlives this body, so it is unregistered while it still
    // exists.
    removeAllUrlSchemeHandlers();
}

// Takes effect through the handler alone and reloads nothing here, so set the folder before the
// page asks for its pictures.
void LockedProfile::setFolder(const QString& folder) {
    m_handler->setFolder(folder);
}

} // namespace parlevo
