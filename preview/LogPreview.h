#pragma once
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedLayout;
class QWebEnginePage;
class QWebEngineView;

namespace parlevo {

class Dialogs;
class LockedProfile;
class LogView;
class PreviewPage;
class Shell;

/**
 * The rendered view of an HTML log, drawn by the browser engine in processes of its own, so
 * the window's thread only sends text. The page is an empty page of the program's own scheme
 * into which the log's text is written as it stands, as a browser reads the file: a tag or
 * table left open by one line carries over to the next. Images and style sheets come only
 * from the log folder; nothing else is fetched and no script runs (LockedProfile, LockedPage).
 *
 * A log whose room is not an HTML room is shown as text: its lines as lines, wrapped to the
 * width, nothing in it read as markup (setPlainText).
 *
 * The page holds a window on the log: its last lines (about kWindowUnits, whole lines; inside a
 * line longer than that, a cut) and, when the log is longer, its first lines too (a room's header
 * may open a table its posts are rows of). Between them a mark of the page's own says how much
 * of the log lies there. Scrolling to the top of the page takes in more of the log above, and
 * past a bound the window moves (its far end goes, with a mark of its own, and scrolling down
 * brings it back), so the page never holds more than a few windows' worth. A change at the end
 * of the log (a post, a footer, a rule, a tag) is written at once; an undo or a change in the
 * window rewrites the page at once; an edit by hand higher up after a short pause, and the
 * page then shows the changed line (the window moves there when it is far). The page stays at
 * the end while the reader is there, through every later change of its layout (style sheets,
 * pictures, fonts arriving); a reader who scrolled away keeps the place.
 *
 * A page hidden for a while (setReleaseDelay) is released with its renderer and made anew when
 * shown; a page whose renderer ended is loaded again when shown, or a moment later.
 *
 * The engine starts once the preview has been shown (its module is loaded then, the first
 * time: preview/EngineModule.h). Where it cannot run, the preview says why in its own place
 * and the rest of the program goes on.
 */
class LogPreview : public QWidget {
    Q_OBJECT
public:
    LogPreview(Dialogs& dialogs, Shell& shell, QWidget* parent = nullptr);
    ~LogPreview() override;

    /** The folder relative images and style sheets are read from (the log folder). */
    void setBaseDirectory(const QString& directory);
    /** Follows the view's text from now on (nullptr: stop following). Rewrites the page. */
    void follow(LogView* view);
    /** Shows this text (when following no view). */
    void setLogText(const QString& text);

    /** The log is shown as text (a room that is not an HTML room), not read as HTML. */
    void setPlainText(bool plain);
    bool isPlainText() const { return m_plain; }
    /** How long the page stays while the preview is hidden (milliseconds). */
    void setReleaseDelay(int ms) { m_release.setInterval(ms); }
    /** Pause after an edit by hand before it is shown (milliseconds). */
    void setEditPause(int ms) { m_pause.setInterval(ms); }
    /** How much of the end of a long log the page holds (units of text). */
    void setWindowUnits(qsizetype units) { m_windowUnits = units; }

    /** Where the page's window on the log starts (0: the page holds the whole log). */
    qsizetype windowStart() const { return m_windowStart; }
    /** Where it ends (-1: at the end of the log, and posts are written to it). */
    qsizetype windowEnd() const { return m_windowEnd; }
    /** Text is still on its way to the page (or the page is not there yet). */
    bool isRendering() const;
    /** The page's text as a reader sees it, given to `done` (empty while there is no page). */
    void readShownText(const std::function<void(const QString&)>& done) const;
    /** The text the preview follows. */
    QString logText() const { return currentText(); }
    /** The window takes in the log from the line holding position on, and shows that line. */
    void takeInFrom(qsizetype position);
    /** Scrolls the page to its top or its end (as Home and End do). */
    void scrollToEdge(bool end);

    /** The engine's page is there (the engine started). */
    bool hasPage() const { return m_engine != nullptr; }
    /**
     * Marks needle on the page (empty: clears the marks), backward or forward from the active
     * match; done, when given, gets the active match (from 1) and the count.
     */
    void findText(const QString& needle, bool backward = false, bool caseSensitive = false,
                  const std::function<void(int active, int count)>& done = {});
    /** The engine's view and page, once the engine started (else nullptr); for code linking it. */
    QWebEngineView* webView() const;
    QWebEnginePage* page() const;
    const LockedProfile* profile() const;
    /** Why the page is not shown, as the preview says it (empty while it is shown). */
    QString notice() const;
    /** The focus is in the preview (on the page or on the preview itself). */
    bool hasFocusInside() const;
    /** Sizes of its own: the engine's view asks for a large size, the splitter shares the pane. */
    QSize sizeHint() const override { return {320, 240}; }
    QSize minimumSizeHint() const override { return {80, 60}; }

signals:
    /** Everything the preview was given has reached the page. */
    void upToDate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Place { End, KeepTop, Line, Anchor };

    void startEngine();
    void onLoaded(bool ok);
    void onEdited(qsizetype position, qsizetype removed, qsizetype added);
    void onLinkClicked(const QUrl& url);
    void onScrolled();
    /** Near an edge of the page, the window moves that way (the page's scroll place, its height). */
    void moveWindowOnScroll(double y, double height, double contents);
    /** Writes the page anew showing the line holding position (after an edit by hand). */
    void showLine(qsizetype position);
    void restartAfterCrash();
    /** Lets the page and its renderer go (hidden for a while): made anew when shown. */
    void releasePage();
    /** The window moved to show the line at position (far from the window: it need not grow). */
    void moveWindowTo(qsizetype line, Place place);
    /** Where writes to the page stop: the window's end, or the end of the log. */
    qsizetype writeLimit() const;
    /** How much of the log's start the head may take. */
    qsizetype headUnits() const;
    /** The script that puts the page's scroll place where the rewrite wants it. */
    QString placeScript(const QString& measuredY) const;
    void showNotice(const QString& words);
    /** Writes the page anew from the text: its first lines and its window from windowFrom on. */
    void rewrite(qsizetype windowFrom, Place place, qsizetype line = -1, qsizetype windowTo = -1);
    /** Sends what waits: the next piece of a rewrite, or what was added at the end. */
    void pump();
    void run(const QString& script, const std::function<void(const QVariant&)>& done);
    void settled();
    QString currentText() const;
    qsizetype currentLength() const;

    Dialogs& m_dialogs;
    Shell& m_shell;
    QStackedLayout* m_stack;
    QLabel* m_label;
    PreviewPage* m_engine = nullptr;
    QWidget* m_webView = nullptr; ///< the engine's view
    QString m_folder;
    QPointer<LogView> m_view;
    QString m_ownText;
    /** The followed view's text, while a rewrite needs it whole (currentText). */
    mutable QString m_textCopy;
    mutable bool m_textCopyValid = false;
    QString m_unavailable;
    bool m_started = false;
    bool m_pageReady = false;
    int m_inFlight = 0;
    /** Counts the page's processes: answers from one that ended are dropped. */
    int m_generation = 0;
    bool m_crashed = false;

    /** What the page holds: the text's [0, m_headEnd) and [m_windowStart, m_writtenEnd). */
    qsizetype m_headEnd = 0;
    qsizetype m_windowStart = 0;
    qsizetype m_writtenEnd = 0;
    /** The window ends before the end of the log here (-1: it does not). */
    qsizetype m_windowEnd = -1;
    /** The mark after the window's end, written after its last piece. */
    QString m_belowWords;
    bool m_plain = false;
    /** A rewrite waits to start (set by changes the page cannot take by appending). */
    bool m_rewriteWanted = true;
    /** Where the rewrite's window starts (-1: the end of the log's worth) and ends (-1: the end). */
    qsizetype m_nextWindow = -1;
    qsizetype m_nextWindowEnd = -1;
    Place m_place = Place::End;
    qsizetype m_placeLine = -1;
    /** A rewrite is being written; the page's scroll state measured before it. */
    bool m_rewriting = false;
    bool m_wasAtEnd = true;
    double m_fromBottom = 0;
    double m_top = 0;
    double m_lineY = 0;
    /** Place::Anchor: the anchor line's distance from the top of the screen before the rewrite. */
    double m_anchorOffset = 0;
    bool m_anchorAbove = true;
    /** Renderer crashes since the page last settled: a moment later, it is loaded again once. */
    int m_crashes = 0;
    QTimer m_crashRetry;
    QTimer m_release;

    qsizetype m_pausedFrom = -1;
    QTimer m_pause;
    qsizetype m_windowUnits;
    QTimer m_growCheck;
};

} // namespace parlevo
