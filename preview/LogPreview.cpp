#include "preview/LogPreview.h"

#include "log_view/LogView.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "preview/EngineModule.h"
#include "preview/LinkAddress.h"
#include "preview/PageWrites.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <algorithm>

namespace parlevo {

namespace {
/** How much of the end of a long log the page holds at first (units of text). */
constexpr qsizetype kWindowUnits = 512 * 1024;
/** The window grows (on scrolling up, on an edit above it) up to this much. */
constexpr qsizetype kMaxWindowMultiple = 8;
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
}

LogPreview::~LogPreview() {
    delete m_engine; // its view, then its page, then its profile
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
    if (m_engine)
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
    if (view)
        connect(view, &LogView::edited, this, &LogPreview::onEdited);
    m_pause.stop();
    m_pausedFrom = -1;
    rewrite(-1, Place::End);
}

void LogPreview::setLogText(const QString& text) {
    follow(nullptr);
    m_ownText = text;
    rewrite(-1, Place::End);
}

QString LogPreview::currentText() const {
    return m_view ? m_view->text() : m_ownText;
}

qsizetype LogPreview::currentLength() const {
    return m_view ? m_view->length() : m_ownText.size();
}

bool LogPreview::isRendering() const {
    return !m_pageReady || m_inFlight > 0 || m_rewriteWanted || m_rewriting || m_pause.isActive() ||
           m_writtenEnd < currentLength();
}

void LogPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The engine starts once the window is on screen, never before: it takes a moment.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &LogPreview::startEngine);
    }
}

bool LogPreview::eventFilter(QObject* watched, QEvent* event) {
    // The engine's own widget, made with the page, takes the focus: it goes by the preview's name.
    if (watched == m_webView && event->type() == QEvent::ChildAdded)
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->setAccessibleName(accessibleName());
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
    m_growCheck.setSingleShot(true);
    m_growCheck.setInterval(100);
    connect(&m_growCheck, &QTimer::timeout, this, &LogPreview::onScrolled);
    m_engine->load();
}

void LogPreview::restartAfterCrash() {
    if (!m_crashed || !m_engine)
        return;
    m_crashed = false;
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
    restartAfterCrash();
    // The program's own changes (posts, footers, rules, tags, undos) all reach the end.
    const bool byHand = position + added < currentLength();
    if (byHand) {
        m_pausedFrom = m_pausedFrom < 0 ? position : std::min(m_pausedFrom, position);
        m_pause.start();
    }
    if (!m_rewriteWanted && position < m_writtenEnd) {
        if (m_windowStart > m_headEnd && position >= m_headEnd && position + removed <= m_windowStart) {
            // Above the window: nothing on the page changed, its place in the text moved.
            m_windowStart += added - removed;
            m_writtenEnd += added - removed;
        } else {
            // What the page holds changed (an undo, an edit in the window): written anew.
            m_rewriteWanted = true;
            m_rewriting = false;
            m_nextWindow = position < m_windowStart ? lineStartAt(currentText(), position) : m_windowStart;
            m_place = Place::KeepTop;
            m_placeLine = -1;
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
    // At most a quarter of the window: a long first line is no room header.
    return std::min(kHeadUnits, m_windowUnits / 4);
}

void LogPreview::showLine(qsizetype position) {
    const QString text = currentText();
    const qsizetype line = lineStartAt(text, position);
    qsizetype keep = m_rewriteWanted ? m_nextWindow : m_windowStart;
    if (keep < 0)
        keep = parlevo::windowStart(text, m_windowUnits);
    const bool above = line < keep && line >= headEnd(text, headUnits());
    rewrite(above ? line : keep, Place::Line, line);
}

void LogPreview::rewrite(qsizetype windowFrom, Place place, qsizetype line) {
    // windowFrom: -1 a new window at the end of the log, else from that line on.
    m_rewriteWanted = true;
    m_rewriting = false;
    m_place = place;
    m_placeLine = line;
    m_nextWindow = windowFrom;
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
    if (!m_pageReady || m_inFlight > 0 || !m_engine)
        return;
    if (m_rewriteWanted && !m_pause.isActive()) {
        m_rewriteWanted = false;
        const QString text = currentText();
        const qsizetype length = text.size();
        const qsizetype cap = m_windowUnits * kMaxWindowMultiple;
        qsizetype w = m_nextWindow < 0 ? parlevo::windowStart(text, m_windowUnits) : m_nextWindow;
        w = std::min(w, length);
        if (length - w > cap)
            w = std::max(w, parlevo::windowStart(text, cap));
        w = lineStartAt(text, w);
        qsizetype h = w > 0 ? std::min(headEnd(text, headUnits()), w) : 0;
        if (w <= h + 1)
            w = h = 0; // the window reaches the first lines: the page holds the whole log
        m_headEnd = h;
        m_windowStart = w;
        m_writtenEnd = w;
        m_rewriting = true;
        if (m_place == Place::Line && (m_placeLine < w || m_placeLine > length))
            m_placeLine = m_placeLine < h ? m_placeLine : -1;
        m_lineY = 0;
        const bool measureHere = m_place == Place::Line && m_placeLine >= 0 && m_placeLine <= w;
        // The page's scroll state before it goes, for the place after the rewrite.
        QString script = QLatin1String("(function(){") + QLatin1String(kScrollState) +
                         QLatin1String("var r=[atEnd,se.scrollHeight-scrollY,scrollY];document.open();");
        if (h > 0)
            script +=
                QLatin1String("document.write(") + jsString(QStringView(text).left(h)) + QLatin1String(");");
        if (measureHere)
            script += QLatin1String("r.push(") + QLatin1String(kContentBottom) + QLatin1String(");");
        script += QLatin1String("return r;})()");
        run(script, [this, measureHere](const QVariant& v) {
            const QVariantList r = v.toList();
            m_wasAtEnd = !r.isEmpty() && r.value(0).toBool();
            m_fromBottom = r.value(1).toDouble();
            m_top = r.value(2).toDouble();
            if (measureHere)
                m_lineY = r.value(3).toDouble();
        });
        return;
    }
    if (m_pause.isActive() && m_rewriteWanted)
        return;
    const qsizetype length = currentLength();
    if (m_writtenEnd < length) {
        qsizetype end = std::min(length, m_writtenEnd + kPieceUnits);
        bool measure = false;
        if (m_rewriting && m_place == Place::Line && m_placeLine > m_writtenEnd && m_placeLine <= end) {
            end = m_placeLine;
            measure = true;
        }
        const QString piece = m_view ? m_view->mid(m_writtenEnd, end - m_writtenEnd + 1)
                                     : m_ownText.mid(m_writtenEnd, end - m_writtenEnd + 1);
        end = m_writtenEnd + pieceEnd(piece, 0, end - m_writtenEnd);
        const QString write = QLatin1String("document.write(") +
                              jsString(QStringView(piece).left(end - m_writtenEnd)) + QLatin1String(");");
        m_writtenEnd = end;
        if (m_rewriting) {
            const bool last = end >= length;
            QString script = QLatin1String("(function(){") + write;
            if (measure)
                script += QLatin1String("var y=") + QLatin1String(kContentBottom) + QLatin1String(";");
            else
                script += QLatin1String("var y=-1;");
            if (last)
                script += placeScript();
            script += QLatin1String("return y;})()");
            if (last)
                m_rewriting = false;
            run(script, [this, measure](const QVariant& v) {
                if (measure)
                    m_lineY = v.toDouble();
            });
        } else {
            run(QLatin1String("(function(){") + QLatin1String(kScrollState) + write +
                    QLatin1String("if(atEnd)scrollTo(0,se.scrollHeight);})()"),
                {});
        }
        return;
    }
    if (m_rewriting) {
        // The window ends where the text does: the last piece was the first.
        m_rewriting = false;
        run(QLatin1String("(function(){") + placeScript() + QLatin1String("})()"), {});
        return;
    }
    settled();
}

QString LogPreview::placeScript() const {
    QString s = QLatin1String("var se=document.scrollingElement||document.documentElement;");
    switch (m_place) {
    case Place::End:
        return s + QLatin1String("scrollTo(0,se.scrollHeight);");
    case Place::KeepFromBottom:
        return s + QLatin1String("scrollTo(0,se.scrollHeight-") + number(m_fromBottom) + QLatin1String(");");
    case Place::KeepTop:
        if (m_wasAtEnd)
            return s + QLatin1String("scrollTo(0,se.scrollHeight);");
        return s + QLatin1String("scrollTo(0,") + number(m_top) + QLatin1String(");");
    case Place::Line:
        if (m_placeLine < 0)
            return s + (m_wasAtEnd ? QLatin1String("scrollTo(0,se.scrollHeight);")
                                   : QLatin1String("scrollTo(0,") + number(m_top) + QLatin1String(");"));
        // The changed line a third of the way down, unless it is on screen where it was.
        return s + QLatin1String("var y=") + number(m_lineY) + QLatin1String(";var t=") + number(m_top) +
               QLatin1String(";if(y<t||y>t+innerHeight-20)scrollTo(0,Math.max(0,y-innerHeight/3));"
                             "else scrollTo(0,t);");
    }
    return s;
}

void LogPreview::settled() {
    emit upToDate();
}

void LogPreview::onScrolled() {
    // Near the top of a page that leaves out part of the log: the window takes in more of it.
    if (!m_engine || isRendering() || m_windowStart <= m_headEnd)
        return;
    if (m_engine->scrollY() > m_webView->height() / 2.0 || m_engine->contentsHeight() <= m_webView->height())
        return;
    const QString text = currentText();
    const qsizetype shown = text.size() - m_windowStart;
    const qsizetype from =
        parlevo::windowStart(text, std::min(shown * 2, m_windowUnits * kMaxWindowMultiple));
    if (from >= m_windowStart)
        return; // as large as it may be
    rewrite(from, Place::KeepFromBottom);
}

void LogPreview::takeInFrom(qsizetype position) {
    const qsizetype line = lineStartAt(currentText(), position);
    rewrite(line, Place::Line, line);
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
    if (m_engine && m_pageReady)
        m_engine->run(end ? QStringLiteral("scrollTo(0,(document.scrollingElement||"
                                           "document.documentElement).scrollHeight)")
                          : QStringLiteral("scrollTo(0,0)"),
                      {});
}

void LogPreview::onLinkClicked(const QUrl& clicked) {
    const QUrl url = linkTarget(clicked);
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
