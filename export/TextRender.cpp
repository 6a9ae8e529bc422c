/*
 * Turns the log's lines into PNG or PDF bytes in memory. Each log line is laid out against a paint
 * device with the target's resolution, then handed to a pager that collects visual lines until a
 * page is full. The pager calls back with a full page, which is drawn at once, so the layouts held
 * are those of the open page. Both renderers check for cancellation before each line and again at
 * the end, and must finish the pager to get the last page.
 */
#include "export/TextRender.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace parlevo {

namespace {

constexpr int kCssDotsPerMeter = 3780; // 96 dots per inch: one dot a CSS pixel
constexpr qreal kTabStopCss = 80;      // the log view's tab stops
const QColor kPaper = Qt::white;
const QColor kInk = QColor(0x20, 0x20, 0x20);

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

std::optional<std::vector<RenderedFile>> renderPictures(const ExportRequest& request,
                                                        const QStringList& lines, ExportControl& control) {
    const int width = request.pictureWidth;
    // Never drawn on: it gives the layouts 96 dots per inch, so a 12 point font measures 16 CSS
    // pixels.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(kCssDotsPerMeter);
    probe.setDotsPerMeterY(kCssDotsPerMeter);
    std::vector<QByteArray> parts;
    const auto closed = [&](const std::vector<Pager::Placed>& page, qreal contentHeight) {
        // Rounded up so the last row is not clipped: content 100.2 high with margins of 16 gives
        // 133, or 266 pixels at a scale of 2.
        const int height = int(std::ceil(contentHeight)) + 2 * kPictureMargin;
        QImage image(width * kPictureScale, height * kPictureScale, QImage::Format_RGB32);
        image.setDotsPerMeterX(kCssDotsPerMeter * kPictureScale);
        image.setDotsPerMeterY(kCssDotsPerMeter * kPictureScale);
        // Lets the painter work in CSS pixels, matching the layouts' units, while the image holds
        // the larger pixel count.
        image.setDevicePixelRatio(kPictureScale);
        image.fill(kPaper);
        {
            // The painter's scope ends before the image is saved, so drawing is complete by then.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(kInk);
            drawPlaced(painter, page, QPointF(kPictureMargin, kPictureMargin));
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        parts.push_back(buffer.data());
    };
    // The limit is in image pixels and covers both margins: 8000 at a scale of 2 leaves 4000 - 32
    // = 3968 for text.
    Pager pager(qreal(request.maxPictureHeight) / kPictureScale - 2 * kPictureMargin);
    const qreal textWidth = width - 2 * kPictureMargin;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (control.isCancelled())
            return std::nullopt;
        auto layout = std::make_shared<QTextLayout>(lines[i], request.font, &probe);
        const qreal height = layOut(*layout, textWidth, kTabStopCss);
        pager.add(std::move(layout), height, closed);
        control.setProgress(i + 1, lines.size());
    }
    pager.finish(closed);
    if (control.isCancelled())
        return std::nullopt;

    std::vector<RenderedFile> files;
    // A lone picture keeps the requested path; several are numbered from 1.
    for (size_t i = 0; i < parts.size(); ++i)
        files.push_back({parts.size() == 1 ? request.path : partPath(request.path, int(i) + 1), parts[i]});
    return files;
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

std::optional<std::vector<RenderedFile>> renderPlainText(const ExportRequest& request,
                                                         ExportControl& control) {
    const QStringList lines = shownLines(wholeText(request));
    // An empty list means there was nothing to render, which callers can tell from the nullopt of
    // a cancelled run.
    if (lines.isEmpty())
        return std::vector<RenderedFile>{};
    if (request.format == ExportFormat::Png)
        return renderPictures(request, lines, control);
    return renderPdf(request, lines, control);
}

} // namespace parlevo
