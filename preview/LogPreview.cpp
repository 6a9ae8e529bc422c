#include "preview/LogPreview.h"

#include "log_view/LogView.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "preview/PreviewResources.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <algorithm>

namespace parlevo {

namespace {
/** The end of the log rendered line by line, so posts and undos find their blocks. */
constexpr qsizetype kTailUnits = 32 * 1024;
/** A change further from the end than this is rendered whole instead. */
constexpr qsizetype kTailLimit = 64 * 1024;
/** A large document is laid out this many units at a time, for at most this long a pass. */
constexpr int kLayoutStepUnits = 8000;
constexpr qint64 kLayoutPassNs = 8'000'000;
// An edit in the middle of the log is rendered once typing has paused this long.
constexpr int kEditPauseMs = 500;
// How soon a change that came while the engine was laying out is tried again.
constexpr int kLayoutRetryMs = 50;
} // namespace

LogPreview::LogPreview(Dialogs& dialogs, Shell& shell, QWidget* parent)
    : QTextBrowser(parent), m_dialogs(dialogs), m_shell(shell),
      m_resources(std::make_shared<PreviewResources>(QString())) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &LogPreview::onLinkClicked);
    m_doc = new PreviewDocument(m_resources, this);
    setDocument(m_doc);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kEditPauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        const qsizetype from = std::exchange(m_pausedFrom, -1);
        if (from >= 0)
            renderFrom(from);
    });
    m_layoutPacer.setInterval(0);
    connect(&m_layoutPacer, &QTimer::timeout, this, &LogPreview::layOutSome);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kLayoutRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_deferredFrom >= 0)
            renderFrom(m_deferredFrom);
    });
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!m_scrolling)
            m_followEnd = value >= bar->maximum();
    });
    connect(bar, &QScrollBar::rangeChanged, this, &LogPreview::onRangeChanged);
}

LogPreview::~LogPreview() {
    if (m_worker)
        m_worker->wait();
}

void LogPreview::setBaseDirectory(const QString& directory) {
    m_resources = std::make_shared<PreviewResources>(directory);
    renderAll();
}

void LogPreview::follow(LogView* view) {
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view)
        connect(view, &LogView::edited, this, &LogPreview::onEdited);
    renderAll();
}

void LogPreview::setLogText(const QString& text) {
    follow(nullptr);
    m_ownText = text;
    renderAll();
}

QString LogPreview::currentText() const {
    return m_view ? m_view->text() : m_ownText;
}

qsizetype LogPreview::currentLength() const {
    return m_view ? m_view->length() : m_ownText.size();
}

QString LogPreview::currentMid(qsizetype index, qsizetype count) const {
    return m_view ? m_view->mid(index, count) : m_ownText.mid(index, count);
}

void LogPreview::onEdited(qsizetype position, qsizetype /*removed*/, qsizetype added) {
    // The program's own changes all reach the end of the text: they are rendered at once.
    if (position + added >= currentLength()) {
        if (m_pausedFrom >= 0)
            position = std::min(position, std::exchange(m_pausedFrom, -1));
        m_pause.stop();
        renderFrom(position);
        return;
    }
    m_pausedFrom = m_pausedFrom < 0 ? position : std::min(m_pausedFrom, position);
    m_pause.start();
}

void LogPreview::renderFrom(qsizetype p) {
    if (m_worker) {
        m_changedFrom = m_changedFrom < 0 ? p : std::min(m_changedFrom, p);
        return;
    }
    if (!laidOut()) {
        // A change before the engine has laid the document out would make it lay out all of
        // it at once (seconds at 10 MB): wait for it to finish its steps between events.
        m_deferredFrom = m_deferredFrom < 0 ? p : std::min(m_deferredFrom, p);
        m_retry.start();
        return;
    }
    if (m_deferredFrom >= 0)
        p = std::min(p, std::exchange(m_deferredFrom, -1));
    // Only the end of the log is read: a post at 10 MB costs what the lines it renders cost.
    const qsizetype length = currentLength();
    // The first line whose rendering may change: the one holding the unit before p, or the line
    // starting at p when a line feed ends the one before (a CR there may pair with a new LF).
    auto& starts = m_lines.start;
    size_t k = 0;
    if (p > 0 && !starts.empty()) {
        k = size_t(std::upper_bound(starts.begin(), starts.end(), p - 1) - starts.begin()) - 1;
        if (p <= length && currentMid(p - 1, 1) == QLatin1String("\n") && k + 1 < starts.size() &&
            starts[k + 1] == p)
            ++k;
    }
    while (k > 0 && m_lines.firstBlock[k] < 0)
        --k;
    if (starts.empty() || k == 0 || length - starts[k] > kTailLimit || m_lines.firstBlock[k] <= 0) {
        renderAll();
        return;
    }
    const int block = m_lines.firstBlock[k];
    const qsizetype from = starts[k];
    if (block < m_lines.blocksUsed) {
        QTextCursor c(m_doc);
        c.beginEditBlock();
        c.setPosition(m_doc->findBlockByNumber(block).position() - 1);
        c.setPosition(m_doc->characterCount() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.endEditBlock();
    }
    starts.resize(k);
    m_lines.firstBlock.resize(k);
    m_lines.blocksUsed = block;
    const QString tail = currentMid(from, length - from);
    appendLines(m_doc, tail, lineStarts(tail, 0), 0, m_lines, from);
    emit upToDate();
}

bool LogPreview::laidOut() const {
    // The engine lays a new document out in order, a step at a time; the last block is last.
    const QTextBlock last = m_doc->lastBlock();
    return m_doc->blockCount() < 2 || (last.layout() && last.layout()->lineCount() > 0);
}

void LogPreview::renderAll() {
    m_pause.stop();
    m_pausedFrom = -1;
    m_retry.stop();
    m_deferredFrom = -1;
    const QString text = currentText();
    if (m_worker) {
        m_changedFrom = 0;
        return;
    }
    const int serial = ++m_serial;
    if (text.size() <= m_syncLimit) {
        auto* doc = new PreviewDocument(m_resources);
        doc->setDefaultFont(font());
        PreviewLines lines;
        renderWhole(doc, text, kTailUnits, lines);
        install(doc, std::move(lines));
        return;
    }
    // The copy shares the text; the log view's next change copies it once.
    const QString snapshot = text;
    const auto resources = m_resources;
    const QFont defaultFont = font();
    QThread* gui = thread();
    m_changedFrom = -1;
    m_worker = QThread::create([this, snapshot, resources, defaultFont, gui, serial] {
        auto doc = std::make_unique<PreviewDocument>(resources);
        doc->setDefaultFont(defaultFont);
        auto lines = std::make_shared<PreviewLines>();
        renderWhole(doc.get(), snapshot, kTailUnits, *lines);
        doc->moveToThread(gui);
        // Deleted with the call below when that never runs (the preview went first).
        struct Ready {
            PreviewDocument* doc = nullptr;
            ~Ready() {
                if (doc)
                    doc->deleteLater();
            }
        };
        auto ready = std::make_shared<Ready>();
        ready->doc = doc.release();
        QMetaObject::invokeMethod(
            this,
            [this, ready, lines, serial] {
                if (m_worker) {
                    m_worker->wait();
                    m_worker->deleteLater();
                    m_worker = nullptr;
                }
                if (serial != m_serial)
                    return; // a later rendering replaces this one
                install(std::exchange(ready->doc, nullptr), std::move(*lines));
                const qsizetype changed = std::exchange(m_changedFrom, -1);
                if (changed >= 0)
                    renderFrom(changed);
            },
            Qt::QueuedConnection);
    });
    m_worker->start();
}

void LogPreview::install(PreviewDocument* doc, PreviewLines lines) {
    stopPacing(); // the document it paced goes
    const int value = verticalScrollBar()->value();
    PreviewDocument* old = m_doc;
    doc->setParent(this);
    m_doc = doc;
    m_lines = std::move(lines);
    m_scrolling = true;
    setDocument(doc);
    if (old)
        old->deleteLater();
    if (!laidOut())
        startPacing();
    verticalScrollBar()->setValue(m_followEnd ? verticalScrollBar()->maximum() : value);
    m_scrolling = false;
    emit upToDate();
}

int LogPreview::layoutEnd() const {
    // The engine lays a document out in order: the laid-out blocks come first.
    int low = 0;
    int high = m_doc->blockCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const QTextLayout* layout = m_doc->findBlockByNumber(mid).layout();
        if (layout && layout->lineCount() > 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low < m_doc->blockCount() ? m_doc->findBlockByNumber(low).position() : m_doc->characterCount();
}

void LogPreview::startPacing() {
    // Left to itself the engine lays a large document out from a timer, in steps that double up
    // to 200,000 characters: passes of a tenth of a second and more while the user types. Its
    // timer events are held back and the preview asks for the layout a few thousand characters
    // at a time instead; asking for a block's place lays out only up to it, a step of the size
    // the engine started with at a time.
    m_pacing = true;
    m_doc->documentLayout()->installEventFilter(this);
    m_layoutPacer.start();
}

void LogPreview::stopPacing() {
    if (!m_pacing)
        return;
    m_pacing = false;
    m_layoutPacer.stop();
    if (m_doc)
        m_doc->documentLayout()->removeEventFilter(this);
}

void LogPreview::layOutSome() {
    QElapsedTimer pass;
    pass.start();
    QAbstractTextDocumentLayout* layout = m_doc->documentLayout();
    while (!laidOut()) {
        const int to = std::min(layoutEnd() + kLayoutStepUnits, m_doc->characterCount() - 1);
        layout->blockBoundingRect(m_doc->findBlock(to));
        if (pass.nsecsElapsed() > kLayoutPassNs)
            return;
    }
    // The engine's held-back size report now reaches the scroll bar, and the view its end.
    stopPacing();
}

bool LogPreview::eventFilter(QObject* watched, QEvent* event) {
    if (m_pacing && event->type() == QEvent::Timer && m_doc && watched == m_doc->documentLayout())
        return true;
    return QTextBrowser::eventFilter(watched, event);
}

void LogPreview::onRangeChanged() {
    if (!m_followEnd)
        return;
    m_scrolling = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_scrolling = false;
}

void LogPreview::showEvent(QShowEvent* event) {
    // On its first show the browser scrolls to its own cursor, at the top of the log: that is no
    // scrolling away by the user, and a log filled before the window showed stays at its end.
    const int value = verticalScrollBar()->value();
    m_scrolling = true;
    QTextBrowser::showEvent(event);
    verticalScrollBar()->setValue(m_followEnd ? verticalScrollBar()->maximum() : value);
    m_scrolling = false;
}

void LogPreview::keyPressEvent(QKeyEvent* event) {
    // A read-only browser moves by lines and pages only; Home and End go to the ends, as in a
    // web browser (End also takes up following the log again).
    const bool home = event->key() == Qt::Key_Home;
    if ((home || event->key() == Qt::Key_End) &&
        (event->modifiers() & ~Qt::ControlModifier & ~Qt::KeypadModifier) == Qt::NoModifier) {
        verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum
                                                : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void LogPreview::onLinkClicked(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const QString shown = url.toDisplayString();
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
