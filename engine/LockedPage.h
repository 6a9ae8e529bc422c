#pragma once
#include <QUrl>
#include <QWebEnginePage>

namespace parlevo {

/**
 * A page that stays on the program's page: every navigation is refused (a clicked link is
 * reported instead), no window is ever opened, every permission is denied, no file chooser
 * or dialog is shown, and the page's console stays quiet.
 */
class LockedPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit LockedPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    /** Loads the program's empty page (the only navigation let through). */
    void loadLogPage();

signals:
    /** The user clicked a link (or asked for it in a new window); nothing was opened. */
    void linkClicked(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    bool m_loadAllowed = false;
};

} // namespace parlevo
