#include "widgets/Image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "widgets/Application.h"
#include "widgets/DevicePixels.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(const TBitmap* picture) {
  picture_ = picture;
  update();
}

const TBitmap& TImage::Picture() const {
  static const TBitmap none;
  return picture_ ? *picture_ : none;
}

void TImage::Changed() {
  update();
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
  const qreal s = DeviceScale(this);
  resize(int(std::ceil(width_ / s)), int(std::ceil(height_ / s)));
}

void TImage::paintEvent(QPaintEvent* event) {
  const TBitmap& picture = Picture();
  if (picture.Empty()) return;
  // The QImage wraps the bitmap's rows; only the exposed part is drawn, one picture pixel on one
  // device pixel.
  const qreal s = DeviceScale(this);
  const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                     QImage::Format_BGR888);
  const QRect device = DeviceOf(event->rect(), s) & QRect(0, 0, picture.Width(), picture.Height());
  if (device.isEmpty()) return;
  QPainter painter(this);
  DrawOneToOne(painter, image, device, device.topLeft(), s);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMouseMove) return;
  const QPoint p = DevicePointOf(event->position(), DeviceScale(this));
  RunGuarded([&] { OnMouseMove(p.x(), p.y()); });
}
