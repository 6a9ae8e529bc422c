// The toolbar pictures (the eleven and the preview's), drawn for this program with QPainter on a 16 x 16 grid
// and scaled as vectors, so nothing is ever a stretched bitmap.
#include "chat_window/ToolbarImages.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace parlevo {

namespace {

/** The colours of one rendering, taken from the palette. */
struct Inks {
    QColor ink;   // outlines and letters
    QColor soft;  // secondary lines, the "off" target
    QColor paper; // fills of pages and dice
    QColor blue, green, red, folder;
};

// Blends linearly: t = 0 gives a and t = 1 gives b. Black and white at 0.3 give a grey of 0.3 in
// each channel. Alpha is not passed on, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

/** An accent colour of the same hue, light on a dark background and dark on a light one. */
QColor accent(int hue, double saturation, bool dark) {
    // fromHslF wants the hue as a fraction of the circle, so 215 degrees goes in as about 0.597.
    return QColor::fromHslF(float(hue / 360.0), float(saturation), dark ? 0.68f : 0.40f);
}

// Only the disabled mode has its own colours; the other modes share the Active group and so look
// alike.
Inks inksFor(const QPalette& palette, QIcon::Mode mode) {
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    const QColor background = palette.color(group, QPalette::Window);
    const bool dark = background.lightnessF() < 0.5;
    Inks k;
    k.ink = palette.color(group, QPalette::WindowText);
    k.soft = mix(k.ink, background, 0.3);
    k.paper = palette.color(group, QPalette::Base);
    k.blue = accent(215, 0.75, dark);
    k.green = accent(135, 0.6, dark);
    k.red = accent(5, 0.7, dark);
    k.folder = accent(40, 0.8, dark);
    // This has to follow the accents above, which it overwrites: a disabled picture keeps its
    // shapes but loses its hues.
    if (mode == QIcon::Disabled)
        k.blue = k.green = k.red = k.folder = k.soft;
    return k;
}

// pixelSize is the height of the drawn glyph, not a font size, because the scale divides it by the
// outline's own height. An outline 70 units high drawn at 7 gets a scale of 0.1.
void letterA(QPainter& p, const Inks& k, const QRectF& box, double pixelSize) {
    QFont f = p.font();
    f.setPixelSize(100); // laid out large, scaled down: the glyph stays a vector shape
    f.setBold(true);
    QPainterPath path;
    path.addText(0, 0, f, QStringLiteral("A"));
    const QRectF r = path.boundingRect();
    const double scale = pixelSize / r.height();
    QTransform t;
    // QTransform applies the call made last to a point first, so the outline is scaled and then
    // moved. That is why the outline's centre is multiplied by scale here: the offset is in grid
    // units.
    t.translate(box.center().x() - r.center().x() * scale, box.center().y() - r.center().y() * scale);
    t.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(k.ink);
    p.drawPath(t.map(path));
}

void plusOrMinus(QPainter& p, const Inks& k, bool plus) {
    // Flat caps keep both bars exactly 5 units long, so they cross at their middles, (12.5, 4).
    p.setPen(QPen(k.blue, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(10, 4), QPointF(15, 4));
    if (plus)
        p.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 6.5));
}

/** A target of two rings. */
void target(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(7, 8), 6, 6);
    p.drawEllipse(QPointF(7, 8), 3, 3);
    // The brush is set only after the two rings, which stay open; just the dot in the middle is
    // filled.
    p.setBrush(color);
    p.drawEllipse(QPointF(7, 8), 1, 1);
}

void die(QPainter& p, const Inks& k, const QRectF& r, int dots) {
    p.setPen(QPen(k.ink, 1));
    p.setBrush(k.paper);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(k.red);
    const QPointF c = r.center();
    const double d = r.width() / 4;
    QList<QPointF> at;
    if (dots == 1)
        at = {c};
    else if (dots == 3)
        at = {c + QPointF(-d, -d), c, c + QPointF(d, d)};
    else
        at = {c + QPointF(-d, -d), c + QPointF(d, -d), c, c + QPointF(-d, d), c + QPointF(d, d)};
    for (const QPointF& pt : at)
        p.drawEllipse(pt, 1.1, 1.1);
}

/** A sheet with a folded top right corner and three lines of text. */
void page(QPainter& p, const Inks& k) {
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(k.ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(k.paper);
    p.drawPath(sheet);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 5), QPointF(13.5, 5)}));
    p.setPen(QPen(k.soft, 1));
    // y takes the values 4.5, 6.5 and 8.5. The first line ends at x = 8.5 instead of 11.5 to stay
    // clear of the fold, which begins at x = 10.
    for (double y = 4.5; y < 10; y += 2)
        p.drawLine(QPointF(4.5, y), QPointF(y < 5 ? 8.5 : 11.5, y));
}

// Coordinates are in grid units. Later shapes cover earlier ones, so the order inside a case
// matters, and pen and brush carry over from one shape to the next until they are set again. An
// unknown slot leaves the image transparent.
void draw(QPainter& p, int slot, const Inks& k) {
    switch (slot) {
    case toolbar_slot::kFontBig:
        letterA(p, k, QRectF(0, 3, 11, 13), 11);
        plusOrMinus(p, k, true);
        break;
    case toolbar_slot::kFontSmall:
        // The smaller letter's box sits lower, so both sizes stand on nearly the same line: the
        // big A ends at y = 15, this one at 14.75.
        letterA(p, k, QRectF(0, 6, 10, 10), 7.5);
        plusOrMinus(p, k, false);
        break;
    case toolbar_slot::kAutoTageOff:
        target(p, k.soft);
        p.setPen(QPen(k.red, 1.75, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 14), QPointF(13, 2));
        break;
    case toolbar_slot::kAutoTageInOrder:
        target(p, k.green);
        p.setPen(QPen(k.blue, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 14), QPointF(15, 14));
        p.drawLine(QPointF(13, 12), QPointF(15, 14));
        break;
    case toolbar_slot::kAutoTageRandom:
        target(p, k.green);
        die(p, k, QRectF(9.5, 9.5, 6, 6), 1);
        break;
    case toolbar_slot::kRuleLine:
        p.setPen(QPen(k.ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.setPen(QPen(k.soft, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 4), QPointF(12.5, 4));
        p.drawLine(QPointF(3.5, 12), QPointF(12.5, 12));
        break;
    case toolbar_slot::kFooter:
        page(p, k);
        p.setPen(Qt::NoPen);
        // The bar starts at y = 11, below the last text line of the page at 8.5.
        p.setBrush(k.blue);
        p.drawRect(QRectF(3, 11, 10, 3));
        break;
    case toolbar_slot::kSetup: // a card with a pencil
        page(p, k);
        p.setPen(QPen(k.folder, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 13), QPointF(14, 6));
        p.setPen(QPen(k.ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 14), QPointF(7, 13));
        break;
    case toolbar_slot::kUndo: { // an arrow turning back
        QPainterPath path;
        path.moveTo(13, 13);
        // The curve ends at (4, 6), inside the arrowhead filled afterwards, so the head hides the
        // line's round end.
        path.cubicTo(14, 6, 9, 4, 4, 6);
        p.setPen(QPen(k.blue, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        QPainterPath head;
        head.moveTo(1, 6.5);
        head.lineTo(6, 2.5);
        head.lineTo(6, 10);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(k.blue);
        p.drawPath(head);
        break;
    }
    case toolbar_slot::kRandom: // two dice
        die(p, k, QRectF(1.5, 1.5, 8, 8), 3);
        // Drawn second to lie on top: it covers the lower right of the first die, including that
        // die's third dot at (7.5, 7.5).
        die(p, k, QRectF(6.5, 6.5, 8, 8), 5);
        break;
    case toolbar_slot::kLogFolder: {
        QPainterPath folder;
        folder.moveTo(1.5, 3.5);
        folder.lineTo(6, 3.5);
        folder.lineTo(7.5, 5.5);
        folder.lineTo(14.5, 5.5);
        folder.lineTo(14.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        p.setPen(QPen(k.ink, 1));
        p.setBrush(k.folder);
        p.drawPath(folder);
        p.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
        break;
    }
    case toolbar_slot::kPreview: { // a page with a heading and lines, and an eye over it
        p.setPen(QPen(k.ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(k.paper);
        p.drawRect(QRectF(1.5, 0.5, 11, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(k.blue);
        p.drawRect(QRectF(3, 2, 8, 2));
        p.setPen(QPen(k.soft, 1));
        p.drawLine(QPointF(3, 6.5), QPointF(11, 6.5));
        p.drawLine(QPointF(3, 8.5), QPointF(8, 8.5));
        QPainterPath eye;
        eye.moveTo(6, 12.5);
        // A quadratic curve reaches half way to its control point. The lids therefore run from y =
        // 10 to y = 15, which leaves room for the pupil of radius 1.75 around 12.5.
        eye.quadTo(10.75, 7.5, 15.5, 12.5);
        eye.quadTo(10.75, 17.5, 6, 12.5);
        p.setPen(QPen(k.ink, 1));
        p.setBrush(k.paper);
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(k.ink);
        p.drawEllipse(QPointF(10.75, 12.5), 1.75, 1.75);
        break;
    }
    default:
        break;
    }
}

/** Paints on request at the size and scale asked for, from the palette of that moment. */
class ToolbarIconEngine : public QIconEngine {
public:
    explicit ToolbarIconEngine(int slot) : m_slot(slot) {}

    // The picture is square, with the shorter side of rect, and starts at its top left corner: a
    // 24 x 16 rect gets a 16 x 16 picture. The palette is read at each call, so a changed theme
    // shows at the next painting.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        const QImage image = renderToolbarImage(m_slot, side, dpr, QGuiApplication::palette(), mode);
        painter->drawImage(QRect(rect.topLeft(), QSize(side, side)), image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = std::min(size.width(), size.height());
        return QPixmap::fromImage(renderToolbarImage(m_slot, side, scale, QGuiApplication::palette(), mode));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    // The slot is the whole state of an engine, so a copy needs nothing else. The caller owns the
    // new engine.
    QIconEngine* clone() const override { return new ToolbarIconEngine(m_slot); }
    QString key() const override { return QStringLiteral("parlevo-toolbar"); }

private:
    int m_slot;
};

} // namespace

QImage renderToolbarImage(int slot, int size, qreal devicePixelRatio, const QPalette& palette,
                          QIcon::Mode mode) {
    if (slot < 1 || slot > toolbar_slot::kLast || size <= 0)
        return {};
    // The pixel buffer is larger than the logical size on dense screens: 16 at a ratio of 1.5
    // gives 24 pixels a side.
    const int device = qRound(size * devicePixelRatio);
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the pictures leave much of the square unpainted.
    image.fill(Qt::transparent);
    // Set before the painter opens, so that it works in logical pixels. The scale below then maps
    // the 16-unit grid onto size: at size 24 and ratio 2, one grid unit is 1.5 logical or 3 device
    // pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p, slot, inksFor(palette, mode));
    return image;
}

QIcon toolbarIcon(int slot) {
    if (slot < 1 || slot > toolbar_slot::kLast)
        return {};
    // The icon takes ownership of the engine and deletes it.
    return QIcon(new ToolbarIconEngine(slot));
}

} // namespace parlevo
