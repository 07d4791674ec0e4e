#include "ToolbarIcons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace toolbaricons {

namespace {

QIcon drawn(const std::function<void(QPainter&)>& paint)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        paint(painter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(0x4a, 0x5a, 0x6a), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xb6), 1.2));
    for (qreal y = r.top() + 5; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

}  // namespace

QIcon cut()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x5f, 0x69), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 4), QPointF(20, 21));
        p.drawLine(QPointF(22, 4), QPointF(12, 21));
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 25), 4.5, 4.5);
        p.drawEllipse(QPointF(22, 25), 4.5, 4.5);
    });
}

QIcon copy()
{
    return drawn([](QPainter& p) {
        page(p, QRectF(4, 3, 16, 20));
        page(p, QRectF(12, 9, 16, 20));
    });
}

QIcon paste()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0x7a, 0x4e, 0x22), 1.5));
        p.setBrush(QColor(0xc8, 0x8a, 0x4a));
        p.drawRoundedRect(QRectF(5, 5, 20, 25), 2, 2);
        page(p, QRectF(9, 10, 18, 19));
        p.setPen(QPen(QColor(0x55, 0x5f, 0x69), 1.5));
        p.setBrush(QColor(0xb0, 0xb8, 0xc0));
        p.drawRoundedRect(QRectF(10, 2, 10, 6), 1.5, 1.5);
    });
}

}  // namespace toolbaricons
