// The eleven toolbar pictures, drawn for this program with QPainter at 16 x 16.
#include "chat_window/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>

namespace parlevo {

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 200);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 50, 40);
const QColor kGrey(150, 150, 150);
const QColor kPaper(255, 255, 250);
const QColor kFolder(230, 180, 60);

void letter(QPainter& p, const QRectF& box, const QString& text, int pixelSize, bool bold) {
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
}

void plusOrMinus(QPainter& p, bool plus) {
    p.setPen(QPen(kBlue, 2));
    p.drawLine(QPointF(10, 4), QPointF(15, 4));
    if (plus)
        p.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 6.5));
}

/** A target of two rings, grey when off. */
void target(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(7, 8), 6, 6);
    p.drawEllipse(QPointF(7, 8), 3, 3);
    p.setBrush(color);
    p.drawEllipse(QPointF(7, 8), 1, 1);
}

void die(QPainter& p, const QRectF& r, int dots) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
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

void page(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QPen(kGrey, 1));
    for (double y = 4.5; y < 10; y += 2)
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

void draw(QPainter& p, int slot) {
    switch (slot) {
    case 1: // font bigger
        letter(p, QRectF(0, 2, 11, 14), QStringLiteral("A"), 13, true);
        plusOrMinus(p, true);
        break;
    case 2: // font smaller
        letter(p, QRectF(0, 5, 10, 11), QStringLiteral("A"), 9, true);
        plusOrMinus(p, false);
        break;
    case 3: // auto-target off
        target(p, kGrey);
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(2, 14), QPointF(13, 2));
        break;
    case 4: // auto-target in order
        target(p, kGreen);
        p.setPen(QPen(kBlue, 1.5));
        p.drawLine(QPointF(10, 14), QPointF(15, 14));
        p.drawLine(QPointF(13, 12), QPointF(15, 14));
        break;
    case 5: // auto-target random
        target(p, kGreen);
        die(p, QRectF(9.5, 9.5, 6, 6), 1);
        break;
    case 6: { // rule line
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setPen(QPen(kGrey, 1));
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
        break;
    }
    case 7: // footer
        page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(3, 11, 10, 3));
        break;
    case 8: { // room data: a card with a pencil
        page(p);
        p.setPen(QPen(kFolder.darker(150), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 13), QPointF(14, 6));
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 14), QPointF(7, 13));
        break;
    }
    case 9: { // undo: an arrow turning back
        QPainterPath path;
        path.moveTo(13, 13);
        path.cubicTo(14, 6, 9, 4, 4, 6);
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        QPainterPath head;
        head.moveTo(1, 6.5);
        head.lineTo(6, 2.5);
        head.lineTo(6, 10);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPath(head);
        break;
    }
    case 10: // random speaker: two dice
        die(p, QRectF(1.5, 1.5, 8, 8), 3);
        die(p, QRectF(6.5, 6.5, 8, 8), 5);
        break;
    case 11: { // log folder
        QPainterPath folder;
        folder.moveTo(1, 4);
        folder.lineTo(6, 4);
        folder.lineTo(7.5, 5.5);
        folder.lineTo(15, 5.5);
        folder.lineTo(15, 14);
        folder.lineTo(1, 14);
        folder.closeSubpath();
        p.setPen(QPen(kFolder.darker(160), 1));
        p.setBrush(kFolder);
        p.drawPath(folder);
        p.setPen(QPen(kFolder.lighter(130), 1));
        p.drawLine(QPointF(2, 7.5), QPointF(14, 7.5));
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap toolbarImage(int slot) {
    if (slot < 1 || slot > kToolbarImageCount)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, slot);
    return pixmap;
}

} // namespace parlevo
