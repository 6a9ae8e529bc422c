#pragma once
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace parlevo {

class LogSchemeHandler;

/**
 * Lets a page load nothing but the program's own scheme, and of it only the page itself,
 * pictures and style sheets: every other request (the network, file:, data:, frames,
 * objects, media, scripts, fonts, prefetches) is refused before it starts.
 */
class OwnSchemeOnly : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    /** Requests refused so far. */
    int refused() const { return m_refused; }

private:
    int m_refused = 0;
};

/**
 * A browser profile for showing a log and nothing else: off the record (nothing written under
 * the user's cache or data folders), scripts, plugins, storage, prefetching and the like off,
 * requests through OwnSchemeOnly, files from one folder through a LogSchemeHandler, downloads
 * cancelled. Each preview has its own, so each serves its own log folder.
 */
class LockedProfile : public QWebEngineProfile {
    Q_OBJECT
public:
    explicit LockedProfile(QObject* parent = nullptr);
    ~LockedProfile() override;

    /** The folder the page's pictures and style sheets come from (the log folder). */
    void setFolder(const QString& folder);

    const LogSchemeHandler& handler() const { return *m_handler; }
    const OwnSchemeOnly& gate() const { return *m_gate; }

private:
    LogSchemeHandler* m_handler;
    OwnSchemeOnly* m_gate;
};

} // namespace parlevo
