#include "pixel_frame.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

void DrawPixelFrame(QPainter& painter, const QWidget& widget, const QColor& topLeft, const QColor& bottomRight) {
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
    painter.save();
    // From here on, coordinates are the device's pixels.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    const int width = right - left;
    const int height = bottom - top;
    painter.fillRect(left, top, width, line, topLeft);
    painter.fillRect(left, top, line, height, topLeft);
    painter.fillRect(left, bottom - line, width, line, bottomRight);
    painter.fillRect(right - line, top, line, height, bottomRight);
    painter.restore();
}
