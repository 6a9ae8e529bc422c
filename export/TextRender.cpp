#include "export/TextRender.h"

#include "durability/FileAccess.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <memory>

namespace parlevo {

namespace {

constexpr int kCssDotsPerMeter = 3780; // 96 dots per inch: one dot a CSS pixel
constexpr qreal kTabStopCss = 80;      // the log view's tab stops
const QColor kPaper = Qt::white;
const QColor kInk = QColor(0x20, 0x20, 0x20);
constexpr int kPngQuality = 80; // Qt's PNG writer: zlib level (100 - quality) * 9 / 91, here 1
constexpr int kMaxEncodingAtOnce = 4;

/** Lays the line out as the log view wraps it (at word boundaries, anywhere in a word wider than the line).
 */
qreal layOut(QTextLayout& layout, qreal width, qreal tabStop) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tabStop);
    layout.setTextOption(option);
    // Keeps the shaped glyphs after layout ends, since drawing happens later, when the page
    // closes.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

/**
 * Places the visual lines of each log line on pages (pictures or PDF pages) of a content height:
 * a log line that fits on one page starts a new page rather than being cut; a taller one is cut
 * between its visual lines.
 */
class Pager {
public:
    struct Placed {
        // Shared because a log line cut across pages has visual lines on both, and the layout must
        // live until the last is drawn.
        std::shared_ptr<QTextLayout> layout;
        int line;
        qreal top; // where the line's layout would start on this page
    };

    explicit Pager(qreal contentHeight) : m_limit(contentHeight) {}

    /** Returns the lines placed on the pages the new line closed, page by page. */
    template <class Closed> void add(std::shared_ptr<QTextLayout> layout, qreal height, Closed&& closed) {
        if (m_y > 0 && m_y + height > m_limit && height <= m_limit)
            close(closed);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The check for a used page keeps a visual line taller than the limit from closing an
            // empty page; it is placed alone and overruns.
            if (m_y > 0 && m_y + line.height() > m_limit)
                close(closed);
            // Drawing adds the line's own y again, so it is subtracted here: a visual line at y 40
            // that opens a new page gets top -40 and lands at 0.
            m_page.push_back({layout, i, m_y - line.y()});
            m_y += line.height();
        }
    }
    // The last page never overflows, so it is closed here; without lines there is no callback.
    template <class Closed> void finish(Closed&& closed) {
        if (!m_page.empty())
            close(closed);
    }

private:
    template <class Closed> void close(Closed&& closed) {
        // The callback gets the page by reference and must use it before it is cleared.
        closed(m_page, m_y);
        m_page.clear();
        m_y = 0;
    }

    qreal m_limit;
    qreal m_y = 0;
    std::vector<Placed> m_page;
};

void drawPlaced(QPainter& painter, const std::vector<Pager::Placed>& page, QPointF origin) {
    for (const Pager::Placed& p : page)
        p.layout->lineAt(p.line).draw(&painter, origin + QPointF(0, p.top));
}

/** A page of the picture, drawn. */
QImage drawPicture(const std::vector<Pager::Placed>& page, qreal contentHeight, int width) {
    const int height = int(std::ceil(contentHeight)) + 2 * kPictureMargin;
    QImage image(width * kPictureScale, height * kPictureScale, QImage::Format_RGB32);
    image.setDotsPerMeterX(kCssDotsPerMeter * kPictureScale);
    image.setDotsPerMeterY(kCssDotsPerMeter * kPictureScale);
    image.setDevicePixelRatio(kPictureScale);
    image.fill(kPaper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(kInk);
    drawPlaced(painter, page, QPointF(kPictureMargin, kPictureMargin));
    return image;
}

/**
 * Lays the lines out on pictures, handing each closed one to closed; false when cancelled.
 * progressFrom, progressSpan: the part of the export's progress this pass covers (of 1000).
 */
template <class Closed>
bool pagePictures(const ExportRequest& request, const QStringList& lines, ExportControl& control,
                  int progressFrom, int progressSpan, Closed&& closed) {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(kCssDotsPerMeter);
    probe.setDotsPerMeterY(kCssDotsPerMeter);
    Pager pager(qreal(request.maxPictureHeight) / kPictureScale - 2 * kPictureMargin);
    const qreal textWidth = request.pictureWidth - 2 * kPictureMargin;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (control.isCancelled())
            return false;
        auto layout = std::make_shared<QTextLayout>(lines[i], request.font, &probe);
        const qreal height = layOut(*layout, textWidth, kTabStopCss);
        pager.add(std::move(layout), height, closed);
        control.setProgress(progressFrom + (i + 1) * progressSpan / lines.size(), 1000);
    }
    pager.finish(closed);
    return !control.isCancelled();
}

QByteArray encodePng(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // zlib's fastest level: a page of text packs nearly as small, in a third of the time.
    image.save(&buffer, "PNG", kPngQuality);
    return buffer.data();
}

ExportOutcome renderPictures(const ExportRequest& request, const QStringList& lines, ExportControl& control,
                             StagedParts& parts) {
    ExportOutcome stopped;
    int passFrom = 0;
    if (!request.manyPartsAllowed) {
        // Laying out alone is quick beside drawing and encoding: count the files before making any.
        int count = 0;
        if (!pagePictures(request, lines, control, 0, 100,
                          [&](const std::vector<Pager::Placed>&, qreal) { ++count; })) {
            stopped.cancelled = true;
            return stopped;
        }
        if (count > request.maxParts) {
            stopped.tooManyParts = count;
            return stopped;
        }
        passFrom = 100;
    }
    // Each part is encoded and written off this thread while the next is drawn, a few at a
    // time: the memory holds those few, whatever the log's length.
    const int inFlight = std::clamp(QThread::idealThreadCount() - 1, 1, kMaxEncodingAtOnce);
    std::deque<std::future<std::pair<QString, int>>> encoding;
    int error = 0;
    const auto takeOldest = [&] {
        const auto [hidden, failed] = encoding.front().get();
        encoding.pop_front();
        if (error)
            removeFile(hidden); // after a failure, what was still on its way goes too
        else if (failed)
            parts.fail(error = failed);
        else
            parts.adopt(hidden);
    };
    const QString path = request.path;
    const bool done = pagePictures(
        request, lines, control, passFrom, 1000 - passFrom,
        [&](const std::vector<Pager::Placed>& page, qreal contentHeight) {
            if (error)
                return;
            encoding.push_back(std::async(
                std::launch::async, [path, image = drawPicture(page, contentHeight, request.pictureWidth)] {
                    int failed = 0;
                    QString hidden = StagedParts::writeHidden(path, encodePng(image), &failed);
                    return std::pair(hidden, failed);
                }));
            if (int(encoding.size()) >= inFlight)
                takeOldest();
        });
    while (!encoding.empty())
        takeOldest();
    if (error) {
        stopped.error = error;
        stopped.failedPath = request.path;
    } else if (!done) {
        stopped.cancelled = true;
    }
    if (error || !done)
        parts.discard();
    return stopped;
}

/** Whether a PDF in this font gives its characters back (pdfFont). */
bool readsBackInPdf(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return true;
    const QList<quint32> radical = raw.glyphIndexesForString(QStringLiteral("\u2F3C\u2F47"));   // ⼼ ⽇
    const QList<quint32> ideograph = raw.glyphIndexesForString(QStringLiteral("\u5FC3\u65E5")); // 心 日
    // False only when both radicals share the ideographs' glyphs. Glyph 0 means the font lacks the
    // radical, so nothing competes for the ideograph's glyph.
    return radical.size() != 2 || ideograph.size() != 2 || radical[0] == 0 || radical != ideograph;
}

/** Whether the face gives "i" and "W" the same advance (the faces do not all say so themselves). */
bool monospaced(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(raw.glyphIndexesForString(QStringLiteral("iW")));
    return advances.size() == 2 && qFuzzyCompare(advances[0].x(), advances[1].x());
}

} // namespace

QFont pdfFont(const QFont& font) {
    if (readsBackInPdf(font))
        return font;
    // Proportional for proportional, fixed for fixed, as far as the faces allow.
    QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    const bool fixed = monospaced(font);
    // Stable, so families of the same spacing come first in the database's order and the others
    // stay behind them as a fallback.
    std::stable_partition(families.begin(), families.end(), [&](const QString& f) {
        QFont other = font;
        other.setFamilies({f});
        return monospaced(other) == fixed;
    });
    for (const QString& family : families) {
        QFont other = font;
        other.setFamilies({family});
        // The name check rejects a family for which Qt substituted another face. If no family
        // passes, the original font is returned.
        if (QRawFont::fromFont(other).familyName() == family && readsBackInPdf(other))
            return other;
    }
    return font;
}

namespace {

std::optional<std::vector<RenderedFile>> renderPdf(const ExportRequest& request, const QStringList& lines,
                                                   ExportControl& control) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Declared after the buffer it writes to and before the painter and layouts that use it,
        // so an early return destroys them in a valid order.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Parlevo"));
        writer.setPageSize(request.pageSize);
        writer.setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                              QPageLayout::Millimeter);
        const qreal textWidth = writer.width();
        // CSS pixels to writer dots: at 1200 dots per inch, 80 becomes 1000.
        const qreal tabStop = kTabStopCss * writer.resolution() / 96.0;
        const QFont font = pdfFont(request.font);
        QPainter painter(&writer);
        painter.setPen(kInk);
        bool first = true;
        const auto closed = [&](const std::vector<Pager::Placed>& page, qreal) {
            // The writer starts with a page open, so asking for one before the first would leave a
            // blank page in front.
            if (!first)
                writer.newPage();
            first = false;
            drawPlaced(painter, page, QPointF(0, 0));
        };
        Pager pager(writer.height());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (control.isCancelled())
                return std::nullopt;
            auto layout = std::make_shared<QTextLayout>(lines[i], font, &writer);
            const qreal height = layOut(*layout, textWidth, tabStop);
            pager.add(std::move(layout), height, closed);
            control.setProgress(i + 1, lines.size());
        }
        pager.finish(closed);
        // Ending the painter completes the document, so the buffer is read only after this.
        painter.end();
    }
    if (control.isCancelled())
        return std::nullopt;
    return std::vector<RenderedFile>{{request.path, buffer.data()}};
}

} // namespace

ExportOutcome renderPlainText(const ExportRequest& request, ExportControl& control, StagedParts& parts,
                              std::vector<RenderedFile>* pdf) {
    ExportOutcome stopped;
    if (textIsBlank(request)) {
        stopped.nothingToExport = true;
        return stopped;
    }
    const QStringList lines = shownLines(wholeText(request));
    if (request.format == ExportFormat::Png)
        return renderPictures(request, lines, control, parts);
    auto files = renderPdf(request, lines, control);
    if (!files)
        stopped.cancelled = true;
    else
        *pdf = std::move(*files);
    return stopped;
}

} // namespace parlevo
