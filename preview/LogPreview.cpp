#include "preview/LogPreview.h"

#include "log_view/LogView.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "preview/EngineModule.h"
#include "preview/LinkAddress.h"
#include "preview/PageScripts.h"
#include "preview/PageWrites.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <algorithm>
#include <utility>

namespace parlevo {

namespace {
/** How much of the end of a long log the page holds at first (units of text). */
constexpr qsizetype kWindowUnits = 512 * 1024;
/**
 * The window grows (on scrolling up, on an edit above it) up to this much; past it, it moves.
 * The page's memory is its size: a window's worth is some 150 MB of the engine's.
 */
constexpr qsizetype kMaxWindowMultiple = 2;
/** A hidden preview's page goes after this long (milliseconds). */
constexpr int kReleaseMs = 60 * 1000;
/** A page whose renderer ended is loaded again this much later (milliseconds). */
constexpr int kCrashRetryMs = 1500;
/** The first lines of a long log shown above the window at most. */
constexpr qsizetype kHeadUnits = 16 * 1024;
/** Text goes to the page in pieces of at most this many units: one piece, one short pass. */
constexpr qsizetype kPieceUnits = 512 * 1024;
// An edit in the middle of the log is shown once typing has paused this long.
constexpr int kEditPauseMs = 500;

/** The script's part that tells the page's scroll state before a change. */
const char kScrollState[] = "var se=document.scrollingElement||document.documentElement;"
                            "var atEnd=innerHeight+scrollY>=se.scrollHeight-2;";
/** The bottom of what the page holds so far, in page coordinates. */
const char kContentBottom[] = "(function(){var b=document.body||document.documentElement;if(!b)return 0;"
                              "var r=document.createRange();r.selectNodeContents(b);"
                              "return r.getBoundingClientRect().bottom+scrollY;})()";

QString number(double v) {
    return QString::number(v, 'f', 1);
}

} // namespace

LogPreview::LogPreview(Dialogs& dialogs, Shell& shell, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_shell(shell), m_stack(new QStackedLayout(this)),
      m_label(new QLabel(this)), m_windowUnits(kWindowUnits) {
    m_label->setObjectName(QStringLiteral("PreviewNotice"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMargin(12);
    m_stack->addWidget(m_label);
    setFocusPolicy(Qt::StrongFocus);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kEditPauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        const qsizetype from = std::exchange(m_pausedFrom, -1);
        if (from >= 0)
            showLine(from);
    });
    m_growCheck.setSingleShot(true);
    m_growCheck.setInterval(100);
    connect(&m_growCheck, &QTimer::timeout, this, &LogPreview::onScrolled);
    m_crashRetry.setSingleShot(true);
    m_crashRetry.setInterval(kCrashRetryMs);
    connect(&m_crashRetry, &QTimer::timeout, this, &LogPreview::restartAfterCrash);
    m_release.setSingleShot(true);
    m_release.setInterval(kReleaseMs);
    connect(&m_release, &QTimer::timeout, this, &LogPreview::releasePage);
}

LogPreview::~LogPreview() {
    // The engine answers the scripts still owed while its page is deleted: they are dropped.
    ++m_generation;
    m_pageReady = false;
    delete std::exchange(m_engine, nullptr); // its view, then its page, then its profile
}

QWebEnginePage* LogPreview::page() const {
    return m_engine ? m_engine->page() : nullptr;
}

QWebEngineView* LogPreview::webView() const {
    return m_engine ? m_engine->webView() : nullptr;
}

const LockedProfile* LogPreview::profile() const {
    return m_engine ? m_engine->profile() : nullptr;
}

void LogPreview::findText(const QString& needle, bool backward, bool caseSensitive,
                          const std::function<void(int active, int count)>& done) {
    if (!m_engine)
        return;
    // The engine's find scrolls to its match: the page no longer sticks to its end.
    if (!needle.isEmpty() && m_pageReady)
        m_engine->run(page_scripts::stick(false), {});
    m_engine->find(needle, backward, caseSensitive, done);
}

QString LogPreview::notice() const {
    return m_stack->currentWidget() == m_label ? m_label->text() : QString();
}

bool LogPreview::hasFocusInside() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void LogPreview::setBaseDirectory(const QString& directory) {
    m_folder = directory;
    if (m_engine)
        m_engine->setFolder(directory);
    rewrite(m_windowStart, Place::KeepTop);
}

void LogPreview::follow(LogView* view) {
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    m_textCopyValid = false;
    m_textCopy.clear();
    if (view)
        connect(view, &LogView::edited, this, &LogPreview::onEdited);
    m_pause.stop();
    m_pausedFrom = -1;
    rewrite(-1, Place::End);
}

void LogPreview::setPlainText(bool plain) {
    if (plain == m_plain)
        return;
    m_plain = plain;
    rewrite(-1, Place::End);
}

void LogPreview::setLogText(const QString& text) {
    follow(nullptr);
    m_ownText = text;
    rewrite(-1, Place::End);
}

QString LogPreview::currentText() const {
    if (!m_view)
        return m_ownText;
    // Built once per change of the text (a whole copy of a long log is no short pass), and let
    // go once the page is up to date.
    if (!m_textCopyValid) {
        m_textCopy = m_view->text();
        m_textCopyValid = true;
    }
    return m_textCopy;
}

qsizetype LogPreview::currentLength() const {
    return m_view ? m_view->length() : m_ownText.size();
}

bool LogPreview::isRendering() const {
    return !m_pageReady || m_inFlight > 0 || m_rewriteWanted || m_rewriting || m_pause.isActive() ||
           m_writtenEnd < writeLimit();
}

void LogPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The engine starts once the window is on screen, never before: it takes a moment.
    m_release.stop();
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &LogPreview::startEngine);
    }
    restartAfterCrash();
}

void LogPreview::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden by the program (the preview turned off, its window closed), not a minimized window.
    if (m_engine && !event->spontaneous())
        m_release.start();
}

void LogPreview::releasePage() {
    if (!m_engine || isVisible())
        return;
    const bool hadFocus = hasFocusInside();
    m_stack->setCurrentWidget(m_label);
    m_label->clear();
    m_stack->removeWidget(m_webView);
    setFocusProxy(nullptr);
    m_webView->removeEventFilter(this);
    // Answers still on their way are dropped, also those the engine gives while the page goes.
    m_pageReady = false;
    ++m_generation;
    delete std::exchange(m_engine, nullptr); // its view, its page and its profile: the renderer ends
    m_webView = nullptr;
    m_inFlight = 0;
    m_rewriting = false;
    m_rewriteWanted = true;
    m_crashed = false;
    m_crashRetry.stop();
    m_growCheck.stop();
    m_started = false; // made anew when shown
    if (hadFocus)
        setFocus();
}

bool LogPreview::eventFilter(QObject* watched, QEvent* event) {
    // The engine's own widget, made with the page, takes the focus: it goes by the preview's name.
    if (watched == m_webView && event->type() == QEvent::ChildAdded)
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            w->setAccessibleName(accessibleName());
            w->installEventFilter(this);
        }
    // End on a page whose window left out the end of the log: back at the end of the log.
    if (event->type() == QEvent::KeyPress && m_webView && watched != m_webView &&
        watched->parent() == m_webView && static_cast<QKeyEvent*>(event)->key() == Qt::Key_End &&
        m_windowEnd >= 0) {
        scrollToEdge(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LogPreview::showNotice(const QString& words) {
    m_label->setText(words);
    m_stack->setCurrentWidget(m_label);
}

void LogPreview::startEngine() {
    const EngineModule* module = engineModule(&m_unavailable);
    if (module)
        m_unavailable = module->unavailableReason();
    if (!m_unavailable.isEmpty()) {
        showNotice(m_unavailable);
        return;
    }
    PreviewPage::Handlers handlers;
    handlers.loaded = [this](bool ok) { onLoaded(ok); };
    handlers.crashed = [this] {
        m_pageReady = false;
        ++m_generation;
        m_inFlight = 0;
        m_rewriting = false;
        m_rewriteWanted = true;
        m_crashed = true;
        showNotice(QStringLiteral("プレビューの表示が途中で止まりました。"
                                  "ログが変わると、もう一度表示します。"));
        // Once a moment later (a log that ends its renderer each time is not loaded in a loop).
        if (++m_crashes == 1)
            m_crashRetry.start();
    };
    handlers.scrolled = [this] {
        if (!m_growCheck.isActive())
            m_growCheck.start();
    };
    handlers.linkClicked = [this](const QUrl& url) { onLinkClicked(url); };
    m_engine = module->createPage(this, std::move(handlers));
    m_engine->setFolder(m_folder);
    m_webView = m_engine->view();
    m_stack->addWidget(m_webView);
    m_stack->setCurrentWidget(m_webView);
    setFocusProxy(m_webView);
    m_webView->setAccessibleName(accessibleName());
    m_webView->installEventFilter(this);
    m_engine->load();
}

void LogPreview::restartAfterCrash() {
    if (!m_crashed || !m_engine || !isVisible())
        return;
    m_crashed = false;
    m_crashRetry.stop();
    m_stack->setCurrentWidget(m_webView);
    m_engine->load();
}

void LogPreview::onLoaded(bool ok) {
    if (!ok) {
        showNotice(QStringLiteral("プレビューのページを開けませんでした。"));
        return;
    }
    // Loaded anew (the first time, or after the engine's page process ended): written anew.
    m_pageReady = true;
    m_rewriteWanted = true;
    m_rewriting = false;
    m_stack->setCurrentWidget(m_webView);
    pump();
}

void LogPreview::onEdited(qsizetype position, qsizetype removed, qsizetype added) {
    m_textCopyValid = false;
    restartAfterCrash();
    // The program's own changes (posts, footers, rules, tags, undos) all reach the end.
    const bool byHand = position + added < currentLength();
    if (byHand) {
        m_pausedFrom = m_pausedFrom < 0 ? position : std::min(m_pausedFrom, position);
        m_pause.start();
    }
    const qsizetype delta = added - removed;
    if (!m_rewriteWanted) {
        if (m_windowEnd >= 0 && position >= m_windowEnd) {
            // Below the page's window: nothing on the page changed.
        } else if (m_windowEnd >= 0 && position >= m_writtenEnd) {
            m_windowEnd += delta; // in the part of the window still to be written
        } else if (position < m_writtenEnd) {
            if (m_windowStart > m_headEnd && position >= m_headEnd && position + removed <= m_windowStart) {
                // Above the window: nothing on the page changed, its place in the text moved.
                m_windowStart += delta;
                m_writtenEnd += delta;
                if (m_windowEnd >= 0)
                    m_windowEnd += delta;
            } else {
                // What the page holds changed (an undo, an edit in the window): written anew.
                m_rewriteWanted = true;
                m_rewriting = false;
                m_nextWindow =
                    position < m_windowStart ? lineStartAt(currentText(), position) : m_windowStart;
                m_nextWindowEnd = m_windowEnd < 0 ? -1 : std::max(m_windowEnd + delta, position + added);
                m_place = Place::KeepTop;
                m_placeLine = -1;
            }
        }
    }
    if (!byHand && m_pausedFrom >= 0) {
        // A post after an edit by hand that waits: both are shown now.
        m_pause.stop();
        showLine(std::exchange(m_pausedFrom, -1));
        return;
    }
    pump();
}

qsizetype LogPreview::headUnits() const {
    // At most a quarter of the window: a long first line is no room header. A plain-text
    // log has no markup to carry over: no head.
    return m_plain ? 0 : std::min(kHeadUnits, m_windowUnits / 4);
}

qsizetype LogPreview::writeLimit() const {
    return m_windowEnd < 0 ? currentLength() : m_windowEnd;
}

void LogPreview::showLine(qsizetype position) {
    const QString text = currentText();
    const qsizetype line = snapStart(text, position);
    qsizetype keep = m_rewriteWanted ? m_nextWindow : m_windowStart;
    const qsizetype keepEnd = m_rewriteWanted ? m_nextWindowEnd : m_windowEnd;
    if (keep < 0)
        keep = parlevo::windowStart(text, m_windowUnits);
    const bool outside =
        line >= headEnd(text, headUnits()) && (line < keep || (keepEnd >= 0 && line >= keepEnd));
    if (outside)
        moveWindowTo(line, Place::Line);
    else
        rewrite(keep, Place::Line, line, keepEnd);
}

void LogPreview::moveWindowTo(qsizetype line, Place place) {
    const QString text = currentText();
    const qsizetype cap = m_windowUnits * kMaxWindowMultiple;
    // The line a little way into the window, so the lines before it show too.
    const qsizetype from = std::max(headEnd(text, headUnits()), snapStart(text, line - m_windowUnits / 4));
    const qsizetype to = text.size() - from <= cap ? -1 : snapEnd(text, from + m_windowUnits);
    rewrite(from, place, line, to);
}

void LogPreview::rewrite(qsizetype windowFrom, Place place, qsizetype line, qsizetype windowTo) {
    // windowFrom: -1 a new window at the end of the log, else from that line on; windowTo: -1
    // to the end of the log, else up to there.
    m_rewriteWanted = true;
    m_rewriting = false;
    m_place = place;
    m_placeLine = line;
    m_nextWindow = windowFrom;
    m_nextWindowEnd = windowFrom < 0 ? -1 : windowTo;
    pump();
}

void LogPreview::run(const QString& script, const std::function<void(const QVariant&)>& done) {
    ++m_inFlight;
    const int generation = m_generation;
    QPointer<LogPreview> self(this);
    m_engine->run(script, [self, generation, done](const QVariant& v) {
        if (!self || generation != self->m_generation)
            return;
        --self->m_inFlight;
        if (done)
            done(v);
        self->pump();
    });
}

void LogPreview::pump() {
    using namespace page_scripts;
    if (!m_pageReady || m_inFlight > 0 || !m_engine)
        return;
    if (m_rewriteWanted && !m_pause.isActive()) {
        m_rewriteWanted = false;
        const QString text = currentText();
        const qsizetype length = text.size();
        const qsizetype cap = m_windowUnits * kMaxWindowMultiple;
        // What the page held before (a collection costs the renderer a moment: only for a page).
        const bool collect = m_headEnd + (m_writtenEnd - m_windowStart) > kPieceUnits / 4;
        qsizetype w = 0;
        qsizetype e = length;
        if (m_nextWindow < 0) {
            w = parlevo::windowStart(text, m_windowUnits);
        } else {
            w = snapStart(text, std::min(m_nextWindow, length));
            if (m_nextWindowEnd >= 0)
                e = std::max(w, snapEnd(text, std::min(m_nextWindowEnd, length)));
        }
        if (e - w > cap) {
            // The page's bound: the window keeps its end (the end of the log) or its start.
            if (e == length)
                w = snapStart(text, length - cap);
            else
                e = snapEnd(text, w + cap);
        }
        qsizetype h = w > 0 ? std::min(headEnd(text, headUnits()), w) : 0;
        if (w <= h + 1 && isLineStart(text, w))
            w = h = 0; // the window reaches the first lines: the page holds them all
        m_headEnd = h;
        m_windowStart = w;
        m_writtenEnd = w;
        m_windowEnd = e < length ? e : -1;
        m_belowWords =
            m_windowEnd < 0
                ? QString()
                : gapWords(false, lineEndsIn(text, e, length) + (isLineStart(text, length) ? 0 : 1),
                           length - e, 0);
        m_rewriting = true;
        if ((m_place == Place::Line || m_place == Place::Anchor) && (m_placeLine < w || m_placeLine > e))
            m_placeLine = m_placeLine < h ? m_placeLine : -1;
        m_lineY = 0;
        const bool measureHere =
            (m_place == Place::Line || m_place == Place::Anchor) && m_placeLine >= 0 && m_placeLine <= w;
        // The page's scroll state before it goes, for the place after the rewrite.
        QString script =
            QLatin1String("(function(){") + QLatin1String(kScrollState) + QLatin1String("var r=[atEnd||") +
            sticks() + QLatin1String(",se.scrollHeight-scrollY,scrollY,") +
            markEdge(QStringLiteral("above")) + QLatin1String(",") + markEdge(QStringLiteral("below")) +
            QLatin1String("];document.open();") + afterOpen(collect);
        script += m_place == Place::End       ? stick(true)
                  : m_place == Place::KeepTop ? QStringLiteral("__pv.stick=r[0];")
                                              : stick(false);
        if (m_plain)
            script += QLatin1String(
                "document.write('<pre style=\"word-wrap:break-word;white-space:pre-wrap\">\\n');");
        if (h > 0)
            script +=
                QLatin1String("document.write(") + jsString(QStringView(text).left(h)) + QLatin1String(");");
        if (w > h) {
            const qsizetype line = lineStartAt(text, w);
            const qsizetype cut = isLineStart(text, w) ? 0 : w - std::max(line, h);
            script += writeMark(QStringLiteral("above"),
                                gapWords(true, lineEndsIn(text, h, std::max(line, h)), w - h, cut));
        }
        if (measureHere)
            script += QLatin1String("r.push(") + QLatin1String(kContentBottom) + QLatin1String(");");
        // The page observes its size once it is written whole (an observer while the parser
        // runs has the page laid out again at every pause of the parser: half a second at 1 MB).
        script += QLatin1String("return r;})()");
        run(script, [this, measureHere](const QVariant& v) {
            const QVariantList r = v.toList();
            m_wasAtEnd = !r.isEmpty() && r.value(0).toBool();
            m_fromBottom = r.value(1).toDouble();
            m_top = r.value(2).toDouble();
            const double edge = r.value(m_anchorAbove ? 3 : 4).toDouble();
            m_anchorOffset = edge >= 0 ? edge - m_top : 0;
            if (measureHere)
                m_lineY = r.value(5).toDouble();
        });
        return;
    }
    if (m_pause.isActive() && m_rewriteWanted)
        return;
    const qsizetype limit = writeLimit();
    if (m_writtenEnd < limit) {
        qsizetype end = std::min(limit, m_writtenEnd + kPieceUnits);
        bool measure = false;
        if (m_rewriting && (m_place == Place::Line || m_place == Place::Anchor) &&
            m_placeLine > m_writtenEnd && m_placeLine <= end) {
            end = m_placeLine;
            measure = true;
        }
        const QString piece = m_view ? m_view->mid(m_writtenEnd, end - m_writtenEnd + 1)
                                     : m_ownText.mid(m_writtenEnd, end - m_writtenEnd + 1);
        end = m_writtenEnd + pieceEnd(piece, 0, end - m_writtenEnd);
        const QStringView written = QStringView(piece).left(end - m_writtenEnd);
        const QString write = QLatin1String("document.write(") +
                              jsString(m_plain ? textAsHtml(written) : written.toString()) +
                              QLatin1String(");");
        m_writtenEnd = end;
        if (m_rewriting) {
            const bool last = end >= limit;
            QString script = QLatin1String("(function(){") + write;
            if (measure)
                script += QLatin1String("var y=") + QLatin1String(kContentBottom) + QLatin1String(";");
            else
                script += QLatin1String("var y=-1;");
            if (last && m_windowEnd >= 0)
                script += writeMark(QStringLiteral("below"), m_belowWords);
            if (last)
                script += observe();
            if (last)
                script += placeScript(measure ? QStringLiteral("y") : number(m_lineY));
            script += QLatin1String("return y;})()");
            if (last)
                m_rewriting = false;
            run(script, [this, measure](const QVariant& v) {
                if (measure)
                    m_lineY = v.toDouble();
            });
        } else {
            run(QLatin1String("(function(){") + QLatin1String(kScrollState) + QLatin1String("var s=atEnd||") +
                    sticks() + QLatin1String(";") + write + observe() +
                    QLatin1String("if(s)scrollTo(0,se.scrollHeight);})()"),
                {});
        }
        return;
    }
    if (m_rewriting) {
        // The window ends where the text does: the last piece was the first.
        m_rewriting = false;
        QString script = QLatin1String("(function(){");
        if (m_windowEnd >= 0)
            script += writeMark(QStringLiteral("below"), m_belowWords);
        run(script + observe() + placeScript(number(m_lineY)) + QLatin1String("})()"), {});
        return;
    }
    settled();
}

QString LogPreview::placeScript(const QString& measuredY) const {
    using page_scripts::stick;
    QString s = QLatin1String("var se=document.scrollingElement||document.documentElement;");
    const QString toEnd = stick(true) + QLatin1String("scrollTo(0,se.scrollHeight);");
    const QString toTop = stick(false) + QLatin1String("scrollTo(0,") + number(m_top) + QLatin1String(");");
    switch (m_place) {
    case Place::End:
        return s + toEnd;
    case Place::KeepTop:
        return s + (m_wasAtEnd ? toEnd : toTop);
    case Place::Anchor:
        if (m_placeLine < 0)
            return s + toTop;
        // The line the window moved from stays where it was on screen.
        return s + stick(false) + QLatin1String("scrollTo(0,Math.max(0,") + measuredY + QLatin1String("-") +
               number(m_anchorOffset) + QLatin1String("));");
    case Place::Line:
        if (m_placeLine < 0)
            return s + (m_wasAtEnd ? toEnd : toTop);
        // The changed line a third of the way down, unless it is on screen where it was.
        return s + stick(false) + QLatin1String("var ly=") + measuredY + QLatin1String(";var t=") +
               number(m_top) +
               QLatin1String(";if(ly<t||ly>t+innerHeight-20)scrollTo(0,Math.max(0,ly-innerHeight/3));"
                             "else scrollTo(0,t);");
    }
    return s;
}

void LogPreview::settled() {
    m_crashes = 0;
    m_textCopyValid = false;
    m_textCopy.clear();
    emit upToDate();
}

void LogPreview::onScrolled() {
    // Near an edge of the page where the window leaves out part of the log: the window takes
    // in more on that side, and past its bound lets go of the other.
    if (!m_engine || isRendering())
        return;
    // The page's own answer: the view's record of its scroll place lags behind the page (it
    // says 0 for a while after a page written anew and placed at its end).
    const int generation = m_generation;
    QPointer<LogPreview> self(this);
    m_engine->run(QStringLiteral("(function(){var se=document.scrollingElement||document.documentElement;"
                                 "return [scrollY,innerHeight,se.scrollHeight];})()"),
                  [self, generation](const QVariant& v) {
                      const QVariantList r = v.toList();
                      if (self && generation == self->m_generation && r.size() == 3 && !self->isRendering())
                          self->moveWindowOnScroll(r[0].toDouble(), r[1].toDouble(), r[2].toDouble());
                  });
}

void LogPreview::moveWindowOnScroll(double y, double height, double contents) {
    if (contents <= height)
        return;
    const qsizetype cap = m_windowUnits * kMaxWindowMultiple;
    const QString text = currentText();
    const qsizetype length = text.size();
    if (y <= height / 2.0 && m_windowStart > m_headEnd) {
        qsizetype from = snapStart(text, m_windowStart - m_windowUnits);
        if (from <= m_headEnd + 1)
            from = 0;
        const qsizetype end = m_windowEnd < 0 ? length : m_windowEnd;
        const qsizetype to = end - from > cap ? snapEnd(text, from + cap) : m_windowEnd;
        m_anchorAbove = true;
        rewrite(from, Place::Anchor, m_windowStart, to >= length ? -1 : to);
    } else if (y + height >= contents - height / 2.0 && m_windowEnd >= 0) {
        const qsizetype to = snapEnd(text, m_windowEnd + m_windowUnits);
        const qsizetype end = to >= length ? length : to;
        const qsizetype from = end - m_windowStart > cap ? snapStart(text, end - cap) : m_windowStart;
        m_anchorAbove = false;
        rewrite(std::max(from, m_windowStart), Place::Anchor, m_windowEnd, to >= length ? -1 : to);
    }
}

void LogPreview::takeInFrom(qsizetype position) {
    const qsizetype line = lineStartAt(currentText(), position);
    moveWindowTo(line, Place::Line);
}

void LogPreview::readShownText(const std::function<void(const QString&)>& done) const {
    if (!m_engine || !m_pageReady) {
        done(QString());
        return;
    }
    m_engine->run(QStringLiteral("document.body?document.body.innerText:''"),
                  [done](const QVariant& v) { done(v.toString()); });
}

void LogPreview::scrollToEdge(bool end) {
    if (end && m_windowEnd >= 0) {
        rewrite(-1, Place::End); // the window goes back to the end of the log
        return;
    }
    if (m_engine && m_pageReady)
        m_engine->run(end ? page_scripts::stick(true) +
                                QStringLiteral("scrollTo(0,(document.scrollingElement||"
                                               "document.documentElement).scrollHeight)")
                          : page_scripts::stick(false) + QStringLiteral("scrollTo(0,0)"),
                      {});
}

void LogPreview::onLinkClicked(const QUrl& clicked) {
    // A script link comes as an address of the refused scheme (page_scripts): refused as it was.
    const bool script = clicked.scheme() == QLatin1String(page_scripts::kRefusedLinkScheme);
    const QUrl url = script ? QUrl(QUrl::fromPercentEncoding(clicked.path(QUrl::FullyEncoded).toLatin1()))
                            : linkTarget(clicked);
    const QString scheme = url.scheme().toLower();
    const QString shown = shownAddress(url);
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        m_dialogs.message(QStringLiteral("このリンクはプレビューからは開けません。") +
                              QStringLiteral("\r\n") + shown,
                          Buttons::Ok);
        return;
    }
    if (m_dialogs.message(QStringLiteral("次のリンクをブラウザで開きますか？") + QStringLiteral("\r\n") +
                              shown,
                          Buttons::YesNo) == Answer::Yes)
        m_shell.openUrl(url);
}

} // namespace parlevo
