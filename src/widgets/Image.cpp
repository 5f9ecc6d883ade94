#include "widgets/Image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "core/Canvas.h"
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

void TImage::SetSelection(const TRect& selection) {
  if (selection == selection_) return;
  selection_ = selection;
  update();
}

TPoint TImage::PicturePointOf(const QPointF& units) const {
  const QPoint p = DevicePointOf(units, DeviceScale(this));
  return TPoint{p.x(), p.y()};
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
  if (selection_.Right <= selection_.Left) {
    DrawOneToOne(painter, image, device, device.topLeft(), s);
    return;
  }
  // The frame and the handles invert the pixels of a copy of the exposed part, as DrawFocusRect
  // does on a bitmap, so they show on any picture and leave it untouched.
  QImage part = image.copy(device);
  auto invert = [&](int x, int y) {
    if (!device.contains(x, y)) return;
    uchar* p = part.scanLine(y - device.top()) + 3 * (x - device.left());
    for (int i = 0; i < 3; ++i) p[i] = uchar(~p[i]);
  };
  const TRect& r = selection_;
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  auto dot = [&](int x, int y) {
    if (FocusRectInverts(r, x, y)) invert(x, y);
  };
  for (int x = r.Left; x <= right; ++x) {
    dot(x, r.Top);
    if (bottom != r.Top) dot(x, bottom);
  }
  for (int y = r.Top + 1; y < bottom; ++y) {
    dot(r.Left, y);
    if (right != r.Left) dot(right, y);
  }
  // A handle shows the picture's own pixels inverted, whatever the frame did under it.
  for (const TRect& h : TSelectionDrag::Handles(r))
    for (int y = h.Top; y < h.Bottom; ++y)
      for (int x = h.Left; x < h.Right; ++x)
        if (x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height() &&
            device.contains(x, y)) {
          const uchar* from = picture.ScanLine(y) + 3 * x;
          uchar* p = part.scanLine(y - device.top()) + 3 * (x - device.left());
          for (int i = 0; i < 3; ++i) p[i] = uchar(~from[i]);
        }
  DrawOneToOne(painter, part, part.rect(), device.topLeft(), s);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Picture().Empty())
    return QWidget::mousePressEvent(event);
  drag_.Press(PicturePointOf(event->position()), selection_, Picture().Width(), Picture().Height());
  if (OnSelect) RunGuarded([&] { OnSelect(drag_.Move(PicturePointOf(event->position()))); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_.Dragging())
    return QWidget::mouseReleaseEvent(event);
  const TRect selection = drag_.Move(PicturePointOf(event->position()));
  drag_.Release();
  if (OnSelect) RunGuarded([&] { OnSelect(selection); });
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const TPoint p = PicturePointOf(event->position());
  if (drag_.Dragging() && OnSelect) RunGuarded([&] { OnSelect(drag_.Move(p)); });
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(p.X, p.Y); });
}
