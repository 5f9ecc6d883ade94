/*
 * Shows a bitmap with one picture pixel on each device pixel, whatever the window's scale. The
 * stored size and the reported pointer positions are device pixels while Qt works in logical ones,
 * so each crossing goes through Scale().
 */
#include "platform/ui/Image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/Application.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Only queues a repaint, so several changes in a row may share one.
void TImage::Changed() {
  update();
}

qreal TImage::Scale() const {
  const qreal s = devicePixelRatioF();
  return s > 0 ? s : 1.0;
}

void TImage::SetWidth(int w) {
  width_ = w;
  ApplySize();
}

void TImage::SetHeight(int h) {
  height_ = h;
  ApplySize();
}

void TImage::ApplySize() {
  const qreal s = Scale();
  // Rounded up so that no picture pixel is cut off: 101 at scale 1.5 gives 67.3, so 68.
  resize(int(std::ceil(width_ / s)), int(std::ceil(height_ / s)));
}

void TImage::paintEvent(QPaintEvent* event) {
  if (picture_.Empty()) return;
  // The QImage wraps the bitmap's rows; only the exposed part is drawn. With the window's scale
  // as its pixel ratio each picture pixel lands on one device pixel.
  const qreal s = Scale();
  QImage image(picture_.Bits(), picture_.Width(), picture_.Height(), picture_.Stride(),
               QImage::Format_BGR888);
  image.setDevicePixelRatio(s);
  const QRect exposed = event->rect();
  // Grows to whole device pixels, then is cut to the picture so that nothing outside its rows is
  // read.
  const QRect device =
      QRectF(exposed.x() * s, exposed.y() * s, exposed.width() * s, exposed.height() * s)
          .toAlignedRect() &
      QRect(0, 0, picture_.Width(), picture_.Height());
  if (device.isEmpty()) return;
  QPainter painter(this);
  painter.drawImage(QRectF(device.x() / s, device.y() / s, device.width() / s, device.height() / s),
                    image, QRectF(device));
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMouseMove) return;
  const qreal s = Scale();
  // Floor, not a cast: -0.4 becomes -1, outside the control, where a cast would give 0.
  const QPoint p(int(std::floor(event->position().x() * s)),
                 int(std::floor(event->position().y() * s)));
  RunGuarded([&] { OnMouseMove(p.x(), p.y()); });
}
