#include "pixel_frame.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

void DrawPixelFrame(QPainter& painter, const QWidget& widget, const QRect& dirty, const QColor& topLeft,
                    const QColor& bottomRight) {
    const QTransform toDevice = painter.deviceTransform();
    const QRectF area = toDevice.mapRect(QRectF(widget.rect()));
    // The whole device pixels within the widget's area; a small allowance
    // keeps an edge that lands on a pixel boundary from losing a pixel.
    constexpr qreal allowance = 1e-3;
    const int left = static_cast<int>(std::ceil(area.left() - allowance));
    const int top = static_cast<int>(std::ceil(area.top() - allowance));
    const int right = static_cast<int>(std::floor(area.right() + allowance));
    const int bottom = static_cast<int>(std::floor(area.bottom() + allowance));
    const int line = std::max(1, static_cast<int>(std::floor(widget.devicePixelRatioF())));
    if (right - left < 2 * line || bottom - top < 2 * line) {
        return;
    }
    const int width = right - left;
    const int height = bottom - top;
    const std::array<QRect, 4> edges = {QRect(left, top, width, line), QRect(left, top, line, height),
                                        QRect(left, bottom - line, width, line),
                                        QRect(right - line, top, line, height)};
    // An edge that the repaint does not reach still stands in the backing
    // store: it is left as it is.
    const QRect dirtyOnDevice = toDevice.mapRect(QRectF(dirty)).toAlignedRect();
    // With no scale the device's pixels are the widget's own, shifted, and
    // the painter's transform can stay.
    const bool shiftOnly = toDevice.type() <= QTransform::TxTranslate;
    const QPoint shift(qRound(toDevice.dx()), qRound(toDevice.dy()));
    if (!shiftOnly) {
        painter.save();
        painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    }
    for (std::size_t edge = 0; edge < edges.size(); ++edge) {
        if (edges[edge].intersects(dirtyOnDevice)) {
            painter.fillRect(shiftOnly ? edges[edge].translated(-shift) : edges[edge],
                             edge < 2 ? topLeft : bottomRight);
        }
    }
    if (!shiftOnly) {
        painter.restore();
    }
}
