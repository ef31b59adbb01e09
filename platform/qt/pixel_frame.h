#pragma once

class QColor;
class QPainter;
class QRect;
class QWidget;

// Draws a widget's one-pixel frame on whole device pixels inside the pixels
// that the widget paints: top and left in one colour, bottom and right in the
// other. At a fractional scale (QT_FONT_DPI 110, 125, 150) a style's frame
// falls between device pixels and parts of it are lost to the clip or to the
// widget inside it.
// Only the edges that meet `dirty`, in the widget's coordinates, are drawn.
void DrawPixelFrame(QPainter& painter, const QWidget& widget, const QRect& dirty, const QColor& topLeft,
                    const QColor& bottomRight);
