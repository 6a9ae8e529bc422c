/*
 * Answers what a web page may ask of its host, almost always with a refusal. loadLogPage() arms a
 * one-use flag and starts the load, and acceptNavigationRequest() spends that flag on the single
 * address it lets through. Clicked links end as the linkClicked signal, whether they come as a
 * main-frame navigation or as a request for a new window.
 */
#include "engine/LockedPage.h"

#include "engine/LogScheme.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace parlevo {

LockedPage::LockedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                // Denied whatever the origin or feature, so the answer is the same as if the user
                // had refused.
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    // A link the user asked to open in a new window or tab asks as a click does; the window
    // itself is never made (createWindow).
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        // A window asked for without a user's action is dropped without a signal.
        if (request.isUserInitiated())
            emit linkClicked(request.requestedUrl());
    });
}

void LockedPage::loadLogPage() {
    // Must be set before load(), whose navigation is checked against it.
    m_loadAllowed = true;
    load(logPageUrl());
}

bool LockedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && type == NavigationTypeTyped && m_loadAllowed && url == logPageUrl()) {
        // Spent here, so a second typed load of the same address is refused until loadLogPage() is
        // called again.
        m_loadAllowed = false;
        return true;
    }
    // A link clicked inside a subframe is refused without being reported.
    if (isMainFrame && type == NavigationTypeLinkClicked)
        emit linkClicked(url);
    return false;
}

QWebEnginePage* LockedPage::createWindow(WebWindowType) {
    return nullptr;
}

// An empty list means no file was chosen.
QStringList LockedPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

void LockedPage::javaScriptAlert(const QUrl&, const QString&) {}

bool LockedPage::javaScriptConfirm(const QUrl&, const QString&) {
    return false;
}

// False reads as a cancelled prompt, so the result is left unwritten.
bool LockedPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

void LockedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                          const QString&) {}

} // namespace parlevo
