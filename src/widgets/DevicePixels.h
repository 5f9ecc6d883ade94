#pragma once
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QPainter;
class QWidget;

// Pictures are in device pixels; Qt places and paints widgets in its own units, DeviceScale()
// device pixels each. These convert between the two, and draw device pixels one to one.
qreal DeviceScale(const QWidget* widget);
// A rectangle of device pixels in units, exactly.
QRectF UnitsOf(const QRect& device, qreal scale);
// The device pixels a rectangle of units touches.
QRect DeviceOf(const QRect& units, qreal scale);
// The device pixel under a point given in units.
QPoint DevicePointOf(const QPointF& units, qreal scale);
// Draws the part source of image (a picture in device pixels) with its top-left corner at the
// device pixel at, one picture pixel on one device pixel.
void DrawOneToOne(QPainter& painter, QImage image, const QRect& source, QPoint at, qreal scale);
