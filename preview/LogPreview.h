#pragma once
#include "preview/PreviewHtml.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

class QThread;

namespace parlevo {

class Dialogs;
class LogView;
class PreviewResources;
class Shell;

/**
 * The rendered view of an HTML log: the log view's text through Qt's rich-text engine, one
 * block per log line. It runs no script and fetches nothing from the network: images and
 * style sheets come only from the log folder, through PreviewResources. A clicked link is
 * opened in the desktop's browser after the user says yes (only http and https addresses).
 *
 * It follows a LogView: a change that reaches the end of the log (a post, a footer, a rule
 * line, a tag, an undo or redo) renders the lines from the first changed one at once, so a
 * post costs the same at 10 KB and 10 MB; any other change (an edit by hand in the middle)
 * after a short pause. A whole rendering of a large text is built off the window's thread,
 * shown when ready and then laid out a few thousand characters at a time between events. It
 * stays scrolled to the end unless the user scrolled it away.
 */
class LogPreview : public QTextBrowser {
    Q_OBJECT
public:
    LogPreview(Dialogs& dialogs, Shell& shell, QWidget* parent = nullptr);
    ~LogPreview() override;

    /** The folder relative images and style sheets are read from (the log folder). */
    void setBaseDirectory(const QString& directory);
    /** Follows the view's text from now on (nullptr: stop following). Renders it whole now. */
    void follow(LogView* view);
    /** Shows this text (when following no view). */
    void setLogText(const QString& text);

    /** A whole rendering is being built off the window's thread. */
    bool isRendering() const { return m_worker != nullptr; }
    const PreviewResources& resources() const { return *m_resources; }

    /** Pause after an edit in the middle of the log before it is rendered (milliseconds). */
    void setEditPause(int ms) { m_pause.setInterval(ms); }
    /** Texts up to this size are rendered whole on the window's thread (units). */
    void setSyncLimit(qsizetype units) { m_syncLimit = units; }

signals:
    /** The preview shows the text it follows (after a change, a pause or a rendering). */
    void upToDate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onEdited(qsizetype position, qsizetype removed, qsizetype added);
    void onLinkClicked(const QUrl& url);
    void renderFrom(qsizetype position);
    void renderAll();
    void install(PreviewDocument* doc, PreviewLines lines);
    void onRangeChanged();
    /** The whole text followed (one pass over the log view's text). */
    QString currentText() const;
    qsizetype currentLength() const;
    QString currentMid(qsizetype index, qsizetype count) const;
    bool laidOut() const;
    /** Where the engine's layout of the document has got to (a position in it). */
    int layoutEnd() const;
    void startPacing();
    void stopPacing();
    void layOutSome();

    Dialogs& m_dialogs;
    Shell& m_shell;
    std::shared_ptr<PreviewResources> m_resources;
    QPointer<LogView> m_view;
    QString m_ownText;
    PreviewDocument* m_doc = nullptr;
    PreviewLines m_lines;
    QThread* m_worker = nullptr;
    int m_serial = 0;
    /** Where the text changed since the rendering in flight started (-1: not changed). */
    qsizetype m_changedFrom = -1;
    /** Where the text changed before the pause ends (-1: nothing waits). */
    qsizetype m_pausedFrom = -1;
    QTimer m_pause;
    /** Where the text changed while the engine was still laying out (-1: nothing waits). */
    qsizetype m_deferredFrom = -1;
    QTimer m_retry;
    QTimer m_layoutPacer;
    bool m_pacing = false;
    qsizetype m_syncLimit = 256 * 1024;
    bool m_followEnd = true;
    bool m_scrolling = false;
};

} // namespace parlevo
