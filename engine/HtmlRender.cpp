#include "engine/HtmlRender.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "engine/LockedPage.h"
#include "engine/LockedProfile.h"
#include "engine/PageFaces.h"
#include "export/TextRender.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPageLayout>
#include <QPainter>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace parlevo {

namespace {

/** The log goes into the page in pieces of at most this many characters (a larger one holds the window). */
constexpr qsizetype kPieceLength = 256 * 1024;
/** The height of a screenful captured at a time, in CSS pixels. */
constexpr int kTileCss = 1024;
constexpr int kPollMs = 40;
/** How long the page's end waits for the engine's answers still due (turns of kPollMs). */
constexpr int kMaxWaitTurns = 250;
constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld; // page scripts are off; this world still runs
/** Parts encoded at once, each a tall picture in memory. */
constexpr size_t kMaxEncodingAtOnce = 3;
constexpr int kPngQuality = 80; // Qt's PNG writer: zlib level (100 - quality) * 9 / 91, here 1

/** Written where the head ends: the point the parser will put the piece's lines. */
const QString kHeadEndMark = QStringLiteral("<template id=\"parlevo-head-end\"></template>");

// Everything the head made but the elements still open where it ends (and the style sheets): the
// piece's lines go into that structure, and the header's own text shows once, in the first piece.
const QString kKeepHeadStructure = QStringLiteral(R"(
(function () {
  var mark = document.getElementById('parlevo-head-end');
  if (!mark) return 0;
  var kept = /^(STYLE|LINK|META|BASE|TITLE)$/;
  for (var child = mark, p = mark.parentNode; p && p !== document.head && p !== document.documentElement;
       child = p, p = p.parentNode) {
    for (var n = p.firstChild; n;) {
      var next = n.nextSibling;
      if (n !== child && !(n.nodeType === 1 && kept.test(n.nodeName))) p.removeChild(n);
      n = next;
    }
  }
  mark.parentNode.removeChild(mark);
  return 1;
})()
)");

/** A post's box stays on one page where it fits. */
const QString kPrintStyle = QStringLiteral(
    "<style>@media print { table, tr, img, pre, blockquote, li { break-inside: avoid; } }</style>");

/** A JavaScript string literal of text. */
QString jsString(QStringView text) {
    const QString quoted = QString::fromUtf8(
        QJsonDocument(QJsonArray{QJsonValue(text.toString())}).toJson(QJsonDocument::Compact));
    return quoted.mid(1, quoted.size() - 2); // without the array's brackets
}

// The vertical extents of everything drawn (text lines, pictures, rules, table cells), merged: a
// cut in a gap between them goes through no line.
const QString kExtentsScript = QStringLiteral(R"(
(function () {
  var boxes = [];
  var walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_ALL);
  var range = document.createRange();
  for (var n = walker.currentNode; n; n = walker.nextNode()) {
    var rects;
    if (n.nodeType === 3) { range.selectNodeContents(n); rects = range.getClientRects(); }
    else if (n.nodeType === 1 && /^(IMG|HR|INPUT|SVG|CANVAS|VIDEO|IFRAME|OBJECT|TD|TH)$/i.test(n.nodeName)) rects = n.getClientRects();
    else continue;
    for (var i = 0; i < rects.length; ++i)
      if (rects[i].height > 0) boxes.push([rects[i].top + window.scrollY, rects[i].bottom + window.scrollY]);
  }
  boxes.sort(function (a, b) { return a[0] - b[0]; });
  var merged = [];
  for (var j = 0; j < boxes.length; ++j) {
    var last = merged[merged.length - 1];
    if (last && boxes[j][0] < last[1]) last[1] = Math.max(last[1], boxes[j][1]);
    else merged.push([boxes[j][0], boxes[j][1]]);
  }
  var h = Math.max(document.documentElement.scrollHeight, document.body ? document.body.scrollHeight : 0);
  return {height: h, extents: merged};
})()
)");

} // namespace

HtmlRender::HtmlRender(const ExportRequest& request, ExportControl& control, StagedParts& parts, Done done)
    : m_request(request), m_control(control), m_parts(parts), m_done(std::move(done)) {}

HtmlRender::~HtmlRender() {
    // Parts still on their way are waited for and taken back: the job's staging went first.
    for (auto& part : m_encoding)
        if (const QString hidden = part.get().first; !hidden.isEmpty())
            removeFile(hidden);
}

void HtmlRender::dispose() {
    m_finished = true;
    m_done = nullptr;
    if (m_timer)
        m_timer->stop();
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    // Parts no one will name: those written go now, those on their way take themselves back.
    m_abandoned->store(true);
    while (!m_encoding.empty() &&
           m_encoding.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        removeFile(m_encoding.front().get().first);
        m_encoding.pop_front();
    }
    for (const RenderedFile& piece : m_pdfPieces)
        removeFile(piece.path);
    m_pdfPieces.clear();
    // Never now: dispose() may be called from an answer of the engine's.
    QMetaObject::invokeMethod(this, &HtmlRender::releaseNext, Qt::QueuedConnection);
}

void HtmlRender::releaseNext() {
    // One object a turn, each when the one before is destroyed: the page outlives its view, the
    // profile its page, the render all three.
    QObject* next = m_view   ? static_cast<QObject*>(m_view)
                    : m_page ? static_cast<QObject*>(m_page)
                             : static_cast<QObject*>(m_profile);
    if (!next) {
        deleteLater();
        return;
    }
    // A page deleted while the engine still owes it an answer (a script's result, the PDF) can
    // take the program down inside the engine: it goes once they came, or after a while.
    if (next == m_page && m_awaited > 0 && m_waitedTurns < kMaxWaitTurns) {
        ++m_waitedTurns;
        QTimer::singleShot(kPollMs, this, &HtmlRender::releaseNext);
        return;
    }
    connect(next, &QObject::destroyed, this, [this] {
        if (m_view)
            m_view = nullptr;
        else if (m_page)
            m_page = nullptr;
        else
            m_profile = nullptr;
        QMetaObject::invokeMethod(this, &HtmlRender::releaseNext, Qt::QueuedConnection);
    });
    next->deleteLater();
}

void HtmlRender::start() {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_profile = new LockedProfile;
    m_profile->setFolder(m_request.baseDirectory);
    m_page = new LockedPage(m_profile);
    m_page->setBackgroundColor(Qt::white);
    // The preview's faces and sizes; a PDF in a face whose characters come back from it
    // (export/TextRender.h).
    QString standard;
    if (m_request.format == ExportFormat::Pdf) {
        QFont face(pageFaces().standard);
        face.setPixelSize(pageFaces().size);
        standard = pdfFont(face).family();
    }
    applyPageFaces(m_page->settings(), standard);
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    if (m_request.format == ExportFormat::Png) {
        m_view = new QWebEngineView;
        m_view->setAttribute(Qt::WA_DontShowOnScreen);
        m_view->setPage(m_page);
        m_view->show();
    }
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Once the page is there, a failed load is a navigation it refused (a refresh, a link in
        // the log): the page stays as it was.
        if (m_finished || m_loaded)
            return;
        if (!ok)
            return fail(FileError::DeviceIO);
        m_loaded = true;
        startPiece();
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_awaited = 0; // a process that ended answers nothing more: the page may go at once
        fail(FileError::DeviceIO);
    });
    m_page->loadLogPage();
}

void HtmlRender::run(const QString& script, const std::function<void(const QVariant&)>& answer) {
    ++m_awaited;
    m_page->runJavaScript(script, kWorld, [this, answer](const QVariant& result) {
        --m_awaited;
        answer(result);
    });
}

void HtmlRender::setProgress(double withinPiece) {
    const qsizetype length = std::max<qsizetype>(1, textLength(m_request));
    const double done = double(m_pieceFrom) + withinPiece * double(m_pieceEnd - m_pieceFrom);
    m_control.setProgress(qint64(done * 1000 / double(length)), 1000);
}

void HtmlRender::startPiece() {
    if (stopIfCancelled())
        return;
    m_pieceEnd = pieceEndFrom(m_request, m_pieceFrom);
    ++m_pieceCount;
    // The lines before the piece that may open its structure: the scene's head, then, after the
    // first piece, the first lines of what is exported (kHeadUnits in all).
    QString head = m_request.head;
    if (m_pieceFrom > 0 && m_request.textStartsAt == 0 && head.size() < kHeadUnits)
        head +=
            sceneHead(textMid(m_request, 0, kHeadUnits + 1), std::min(m_pieceFrom, kHeadUnits - head.size()));
    QString script = QStringLiteral("document.open(); document.write(%1); ")
                         .arg(jsString(m_request.format == ExportFormat::Pdf ? kPrintStyle : QString()));
    if (!head.isEmpty())
        script +=
            QStringLiteral("document.write(%1); ").arg(jsString(head + kHeadEndMark)) + kKeepHeadStructure;
    run(script, [this](const QVariant&) { feed(m_pieceFrom); });
}

void HtmlRender::feed(qsizetype from) {
    if (stopIfCancelled())
        return;
    setProgress(0.5 * double(from - m_pieceFrom) / double(std::max<qsizetype>(1, m_pieceEnd - m_pieceFrom)));
    if (from >= m_pieceEnd) {
        run(QStringLiteral("document.close(); 0"), [this](const QVariant&) { waitForPictures(); });
        return;
    }
    QString piece = textMid(m_request, from, std::min(kPieceLength, m_pieceEnd - from));
    if (from + piece.size() < m_pieceEnd && piece.back().isHighSurrogate())
        piece.chop(1); // a pair stays whole
    run(QStringLiteral("document.write(%1); 0").arg(jsString(piece)),
        [this, next = from + piece.size()](const QVariant&) { feed(next); });
}

void HtmlRender::nextPiece() {
    m_pieceFrom = m_pieceEnd;
    if (m_pieceFrom < textLength(m_request))
        return startPiece();
    if (m_request.format == ExportFormat::Pdf)
        return finish(std::move(m_pdfPieces));
    takeEncoded(true);
}

void HtmlRender::waitForPictures() {
    if (stopIfCancelled())
        return;
    run(QStringLiteral("document.readyState === 'complete' && Array.prototype.every.call(document.images, "
                       "function (i) { return i.complete; })"),
        [this](const QVariant& ready) {
            if (m_finished)
                return;
            if (!ready.toBool()) {
                m_timer->disconnect();
                connect(m_timer, &QTimer::timeout, this, &HtmlRender::waitForPictures);
                m_timer->start(kPollMs);
                return;
            }
            if (m_request.format == ExportFormat::Pdf)
                printPdf();
            else
                measure();
        });
}

void HtmlRender::printPdf() {
    const QPageLayout layout(m_request.pageSize, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    ++m_awaited;
    m_page->printToPdf(
        [this](const QByteArray& pdf) {
            --m_awaited;
            if (m_finished)
                return;
            if (pdf.isEmpty())
                return fail(FileError::DeviceIO);
            // Each piece waits in a hidden file beside the PDF until they are joined.
            int error = 0;
            const QString hidden = StagedParts::writeHidden(m_request.path, pdf, &error);
            if (error)
                return fail(error);
            m_pdfPieces.push_back({hidden, {}});
            nextPiece();
        },
        layout);
}

void HtmlRender::measure() {
    // CSS width at zoom 2: the view is twice the width in device pixels. Measured in a view a
    // few pixels tall, the page is as tall as what it holds (a taller view would add its own
    // height below a short log).
    const qreal dpr = m_view->devicePixelRatioF();
    m_page->setZoomFactor(kPictureScale / dpr);
    const int width = int(std::lround(m_request.pictureWidth * kPictureScale / dpr));
    m_view->resize(width, 16);
    QTimer::singleShot(kPollMs, this, [this, width, dpr] {
        if (stopIfCancelled())
            return;
        run(kExtentsScript, [this, width, dpr](const QVariant& result) {
            if (m_finished)
                return;
            cutIntoParts(result.toMap());
            if (m_pieceCount == 1 && m_request.textStartsAt == 0 && !m_request.manyPartsAllowed) {
                // The first piece tells how tall the whole is likely to be: ask before making them.
                const qsizetype all = std::max(m_request.exportLength, textLength(m_request));
                const double pieces = double(all) / double(std::max<qsizetype>(1, m_pieceEnd));
                const int expected =
                    std::max(int(std::ceil(double(m_cuts.size()) * pieces - 0.25)), int(std::ceil(pieces)));
                if (expected > m_request.maxParts) {
                    ExportOutcome stopped;
                    stopped.tooManyParts = expected;
                    return finish(std::nullopt, stopped);
                }
            }
            m_view->resize(width, int(std::lround(kTileCss * kPictureScale / dpr)));
            QTimer::singleShot(kPollMs, this, [this] { captureNext(); });
        });
    });
}

void HtmlRender::cutIntoParts(const QVariantMap& measured) {
    m_pageHeight = std::max(1.0, measured.value(QStringLiteral("height")).toDouble());
    // Cut where a part would be too tall: at the last gap between drawn things above the limit.
    const qreal limit = qreal(m_request.maxPictureHeight) / kPictureScale;
    std::vector<std::pair<qreal, qreal>> extents;
    for (const QVariant& e : measured.value(QStringLiteral("extents")).toList()) {
        const QVariantList pair = e.toList();
        if (pair.size() == 2)
            extents.emplace_back(pair[0].toDouble(), pair[1].toDouble());
    }
    qreal top = 0;
    while (m_pageHeight - top > limit) {
        qreal cut = top + limit;
        for (const auto& [a, b] : extents)
            if (a < cut && b > cut)
                cut = std::floor(a); // a line straddles: cut above it
        if (cut <= top)
            cut = top + limit; // one line taller than a part: it has to be cut
        m_cuts.push_back(cut);
        top = cut;
    }
    m_cuts.push_back(m_pageHeight);
    m_part = 0;
    m_partTop = 0;
    m_y = 0;
}

void HtmlRender::captureNext() {
    if (stopIfCancelled())
        return;
    setProgress(0.5 + 0.5 * m_y / m_pageHeight);
    run(QStringLiteral("window.scrollTo(0, %1); window.scrollY").arg(m_y), [this](const QVariant& scrolled) {
        if (m_finished)
            return;
        m_scrolledTo = scrolled.toDouble();
        QTimer::singleShot(2 * kPollMs, this, [this] { grabSettled(0, QImage()); });
    });
}

void HtmlRender::grabSettled(int tries, const QImage& previous) {
    if (stopIfCancelled())
        return;
    // The engine draws a scrolled page a little later: take the picture once it stops changing.
    const QImage now = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (tries < 50 && (previous.isNull() || now != previous)) {
        QTimer::singleShot(kPollMs, this, [this, tries, now] { grabSettled(tries + 1, now); });
        return;
    }
    takeTile(now);
}

void HtmlRender::takeTile(const QImage& tile) {
    const qreal partEnd = m_cuts[m_part];
    const qreal viewEnd = m_scrolledTo + qreal(tile.height()) / kPictureScale;
    const qreal copyEnd = std::min(partEnd, viewEnd);
    const int sourceTop = int(std::lround((m_y - m_scrolledTo) * kPictureScale));
    const int rows = int(std::lround((copyEnd - m_y) * kPictureScale));
    m_tiles.push_back({int(std::lround((m_y - m_partTop) * kPictureScale)),
                       tile.copy(0, sourceTop, m_request.pictureWidth * kPictureScale, rows)});
    m_y = copyEnd;
    if (m_y >= partEnd - 0.5) {
        // Putting a tall part together, encoding and writing it takes a second or more: off the
        // window's thread, while the next part is captured.
        const QSize size(m_request.pictureWidth * kPictureScale,
                         int(std::ceil((partEnd - m_partTop) * kPictureScale)));
        m_encoding.push_back(
            std::async(std::launch::async, [size, path = m_parts.path(), abandoned = m_abandoned,
                                            tiles = std::move(m_tiles)]() mutable {
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    for (const Tile& t : tiles)
                        painter.drawImage(QPoint(0, t.top), t.image);
                }
                std::vector<Tile>().swap(tiles); // freed here, not on the window's thread with the result
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG", kPngQuality);
                int error = 0;
                QString hidden = StagedParts::writeHidden(path, buffer.data(), &error);
                if (abandoned->load() && !error) {
                    removeFile(hidden);
                    hidden.clear();
                }
                return std::pair(hidden, error);
            }));
        m_tiles.clear();
        m_partTop = partEnd;
        takeEncoded(false);
        if (m_finished)
            return;
        if (++m_part == m_cuts.size()) {
            m_cuts.clear();
            return whenEncodingRoom([this] { nextPiece(); });
        }
    }
    whenEncodingRoom([this] { captureNext(); });
}

void HtmlRender::whenEncodingRoom(const std::function<void()>& then) {
    if (m_finished)
        return;
    takeEncoded(false);
    if (m_finished)
        return;
    if (m_encoding.size() < kMaxEncodingAtOnce)
        return then();
    // A part still being encoded: look again shortly rather than wait here.
    QTimer::singleShot(kPollMs, this, [this, then] { whenEncodingRoom(then); });
}

void HtmlRender::takeEncoded(bool wait) {
    if (m_finished)
        return; // what is still on its way is taken back when the render goes
    while (!m_encoding.empty() &&
           m_encoding.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        const auto [hidden, error] = m_encoding.front().get();
        m_encoding.pop_front();
        if (error)
            return fail(error);
        m_parts.adopt(hidden);
    }
    if (!wait)
        return;
    if (!m_encoding.empty()) {
        QTimer::singleShot(kPollMs, this, [this] { takeEncoded(true); });
        return;
    }
    finish(std::vector<RenderedFile>{});
}

bool HtmlRender::stopIfCancelled() {
    if (m_finished)
        return true;
    if (!m_control.isCancelled())
        return false;
    ExportOutcome stopped;
    stopped.cancelled = true;
    finish(std::nullopt, stopped);
    return true;
}

void HtmlRender::fail(int error) {
    ExportOutcome stopped;
    stopped.error = error;
    finish(std::nullopt, stopped);
}

void HtmlRender::finish(std::optional<std::vector<RenderedFile>> pieces, ExportOutcome stopped) {
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    if (!pieces) {
        m_parts.discard();
        for (const RenderedFile& piece : m_pdfPieces)
            removeFile(piece.path);
        m_pdfPieces.clear();
    }
    // Called from the engine's callbacks: answer after they return.
    QMetaObject::invokeMethod(
        this,
        [this, pieces = std::move(pieces), stopped]() mutable {
            if (m_done)
                std::exchange(m_done, nullptr)(std::move(pieces), stopped);
            else if (pieces) // disposed meanwhile: nobody joins them
                for (const RenderedFile& piece : *pieces)
                    removeFile(piece.path);
        },
        Qt::QueuedConnection);
}

} // namespace parlevo
