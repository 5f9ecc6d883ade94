/*
 * Converts between device pixels and Qt's units by multiplying or dividing by the scale, and draws
 * pictures unscaled on that basis.
 */
#include "widgets/DevicePixels.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

qreal DeviceScale(const QWidget* widget) {
  const qreal s = widget->devicePixelRatioF();
  return s > 0 ? s : 1.0;
}

QRectF UnitsOf(const QRect& device, qreal scale) {
  return QRectF(device.x() / scale, device.y() / scale, device.width() / scale,
                device.height() / scale);
}

QRect DeviceOf(const QRect& units, qreal scale) {
  // Rounds outwards: at scale 1.5, x 1 and width 1 span 1.5 to 3.0, giving pixels 1 and 2.
  return QRectF(units.x() * scale, units.y() * scale, units.width() * scale, units.height() * scale)
      .toAlignedRect();
}

QPoint DevicePointOf(const QPointF& units, qreal scale) {
  // Floor, not a plain cast, so that -0.5 gives pixel -1 instead of 0.
  return {int(std::floor(units.x() * scale)), int(std::floor(units.y() * scale))};
}

void DrawOneToOne(QPainter& painter, QImage image, const QRect& source, QPoint at, qreal scale) {
  // With the scale as the image's pixel ratio, Qt maps each of its pixels onto one device pixel.
  image.setDevicePixelRatio(scale);
  painter.drawImage(UnitsOf(QRect(at, source.size()), scale), image, QRectF(source));
}
