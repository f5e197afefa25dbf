// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sidereon {

namespace {

// Draws each tool bar picture on a transparent 20 by 20 pixmap and returns it as an icon.
// makeToolIcon picks the shapes by kind; arrow and body are the pieces several pictures share.
// Both leave their own pen and brush set on the painter, so code that draws after them must set
// its own. Coordinates are pixels with y growing downwards, and later shapes cover earlier ones.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    QPointF d = to - from;
    double len = std::hypot(d.x(), d.y());
    // A zero length has no direction and would divide by zero below; the line itself is drawn
    // already.
    if (len == 0) {
        return;
    }
    QPointF u = d / len;
    // n is u turned by a quarter, so adding and subtracting it gives the two sides of the head.
    QPointF n(-u.y(), u.x());
    QPainterPath head;
    // The head reaches 1.5 past the end point and starts 4 before it, 6 wide. An arrow from (3, 6)
    // to (16, 6) has u = (1, 0) and n = (0, 1), so the tip is (17.5, 6) and the corners are (12,
    // 9) and (12, 3).
    head.moveTo(to + u * 1.5);
    head.lineTo(to - u * 4 + n * 3);
    head.lineTo(to - u * 4 - n * 3);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
}

void body(QPainter& p, QPointF centre, double r, const QColor& fill) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawEllipse(centre, r, r);
}

}  // namespace

// A kind added to ToolIcon needs a case here; without one its icon stays fully transparent.
QIcon makeToolIcon(ToolIcon kind) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case ToolIcon::StartStop: {
            QPainterPath play;
            play.moveTo(2, 3);
            play.lineTo(10, 10);
            play.lineTo(2, 17);
            play.closeSubpath();
            p.setPen(QPen(QColor(0, 90, 0), 1));
            p.setBrush(QColor(40, 170, 40));
            p.drawPath(play);
            // With the pen left on, the two bars would get the triangle's dark green outline.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(170, 30, 30));
            p.drawRect(QRectF(12, 4, 2.5, 12));
            p.drawRect(QRectF(16, 4, 2.5, 12));
            break;
        }
        case ToolIcon::Reverse:
            arrow(p, QPointF(3, 6), QPointF(16, 6), QColor(0, 0, 200));
            arrow(p, QPointF(17, 14), QPointF(4, 14), QColor(0, 0, 200));
            break;
        // The same figure as for AccelerationVectors, told apart by the arrow's colour alone: blue
        // here, red there.
        case ToolIcon::VelocityVectors:
            body(p, QPointF(6, 14), 4, QColor(230, 200, 40));
            arrow(p, QPointF(8, 12), QPointF(17, 3), QColor(0, 0, 255));
            break;
        case ToolIcon::AccelerationVectors:
            body(p, QPointF(6, 14), 4, QColor(230, 200, 40));
            arrow(p, QPointF(8, 12), QPointF(17, 3), QColor(255, 0, 0));
            break;
        case ToolIcon::ResetView:
            p.setPen(QPen(QColor(60, 60, 60), 1.5));
            p.drawLine(QPointF(10, 1), QPointF(10, 19));
            p.drawLine(QPointF(1, 10), QPointF(19, 10));
            body(p, QPointF(10, 10), 3.5, QColor(220, 40, 40));
            break;
        case ToolIcon::ClearBodies:
            body(p, QPointF(7, 8), 4, QColor(230, 200, 40));
            body(p, QPointF(13, 13), 3, QColor(80, 160, 240));
            // The cross is drawn last so that it lies over both bodies.
            p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(17, 17));
            p.drawLine(QPointF(17, 3), QPointF(3, 17));
            break;
        case ToolIcon::Help: {
            p.setPen(QPen(QColor(0, 70, 160), 1.2));
            p.setBrush(QColor(200, 220, 255));
            p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
            QFont f(QStringLiteral("Sans Serif"));
            f.setPixelSize(13);
            f.setBold(true);
            p.setFont(f);
            p.setPen(QColor(0, 70, 160));
            p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case ToolIcon::Step: {
            QPainterPath play;
            play.moveTo(4, 4);
            play.lineTo(12, 10);
            play.lineTo(4, 16);
            play.closeSubpath();
            p.setPen(QPen(QColor(0, 90, 0), 1));
            p.setBrush(QColor(40, 170, 40));
            p.drawPath(play);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 90, 0));
            p.drawRect(QRectF(13.5, 4, 2.5, 12));
            break;
        }
        case ToolIcon::FullScreen:
            p.setPen(QPen(QColor(40, 40, 120), 1.5));
            p.setBrush(QColor(200, 210, 240));
            p.drawRect(QRectF(2.5, 4.5, 15, 11));
            arrow(p, QPointF(10, 10), QPointF(16, 5), QColor(40, 40, 120));
            arrow(p, QPointF(10, 10), QPointF(4, 15), QColor(40, 40, 120));
            break;
    }
    // Painting ends before the icon takes the pixmap, which p still holds as its device until
    // then.
    p.end();
    return QIcon(pixmap);
}

}  // namespace sidereon
