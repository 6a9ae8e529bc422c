#pragma once
#include "preview/EngineModule.h"

#include <QObject>

namespace parlevo {

class LockedPage;

/**
 * A preview's page on the engine: a LockedPage on its own LockedProfile in a view, with the
 * view's menu (copy, select all). The page goes before its profile.
 */
class EnginePreviewPage : public QObject, public PreviewPage {
    Q_OBJECT
public:
    EnginePreviewPage(QWidget* parent, Handlers handlers);
    ~EnginePreviewPage() override;

    QWidget* view() const override;
    void setFolder(const QString& folder) override;
    void load() override;
    void run(const QString& script, const std::function<void(const QVariant&)>& done) override;
    double scrollY() const override;
    double contentsHeight() const override;
    void find(const QString& needle, bool backward, bool caseSensitive,
              const std::function<void(int active, int count)>& done) override;
    QWebEnginePage* page() const override;
    QWebEngineView* webView() const override { return m_view; }
    const LockedProfile* profile() const override { return m_profile; }

private:
    Handlers m_handlers;
    LockedProfile* m_profile;
    LockedPage* m_page;
    QWebEngineView* m_view;
    /** The program's page loaded: a failed load after it is a navigation the page refused. */
    bool m_ready = false;
};

} // namespace parlevo
