#include "widgets/Image.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/Canvas.h"
#include "core/ZoomedDraw.h"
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

TPoint TImage::ShownPointOf(const QPointF& units) const {
  const QPoint p = DevicePointOf(units, DeviceScale(this));
  return TPoint{p.x(), p.y()};
}

TPoint TImage::PicturePointOf(const QPointF& units) const {
  const TPoint p = ShownPointOf(units);
  return TPoint{PictureOfDevice(zoom_, p.X), PictureOfDevice(zoom_, p.Y)};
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

void TImage::SetZoom(TZoom zoom) {
  zoom_ = zoom;
  ApplySize();
  update();
}

int TImage::ShownWidth() const {
  return int(DeviceOfPicture(zoom_, width_));
}

int TImage::ShownHeight() const {
  return int(DeviceOfPicture(zoom_, height_));
}

void TImage::ApplySize() {
  const qreal s = DeviceScale(this);
  resize(int(std::ceil(ShownWidth() / s)), int(std::ceil(ShownHeight() / s)));
}

void TImage::paintEvent(QPaintEvent* event) {
  const TBitmap& picture = Picture();
  if (picture.Empty()) return;
  // Only the exposed part is drawn, on device pixels: the view's pixels of it are made at the
  // zoom (at 100 % the QImage wraps the bitmap's own rows).
  const qreal s = DeviceScale(this);
  const QRect device =
      DeviceOf(event->rect(), s) & QRect(0, 0, int(DeviceOfPicture(zoom_, picture.Width())),
                                         int(DeviceOfPicture(zoom_, picture.Height())));
  if (device.isEmpty()) return;
  QPainter painter(this);
  const bool selected = selection_.Right > selection_.Left;
  if (zoom_ == TZoom{} && !selected) {
    const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                       QImage::Format_BGR888);
    DrawOneToOne(painter, image, device, device.topLeft(), s);
    return;
  }
  const TRect area = Rect(device.left(), device.top(), device.right() + 1, device.bottom() + 1);
  DrawZoomed(shown_, picture, zoom_, area);
  if (selected) DrawSelectionMarks(shown_, area);
  const QImage part(shown_.Bits(), shown_.Width(), shown_.Height(), shown_.Stride(),
                    QImage::Format_BGR888);
  DrawOneToOne(painter, part, part.rect(), device.topLeft(), s);
}

void TImage::DrawSelectionMarks(TBitmap& shown, const TRect& area) const {
  // The frame and the handles invert the view's pixels, as DrawFocusRect does on a bitmap, so
  // they show on any picture at any zoom and leave it untouched.
  const TRect r = DeviceRectOf(zoom_, selection_);
  const std::array<TRect, 8> handles = TSelectionDrag::Handles(r);
  const int width = int(DeviceOfPicture(zoom_, Picture().Width()));
  const int height = int(DeviceOfPicture(zoom_, Picture().Height()));
  auto within = [](const TRect& h, int x, int y) {
    return x >= h.Left && x < h.Right && y >= h.Top && y < h.Bottom;
  };
  // The first handle a pixel lies in, or none.
  auto handleAt = [&](int x, int y) -> const TRect* {
    for (const TRect& h : handles)
      if (within(h, x, y)) return &h;
    return nullptr;
  };
  auto invert = [&](int x, int y) {
    if (!within(area, x, y)) return;
    uint8_t* p = shown.ScanLine(y - area.Top) + 3 * (x - area.Left);
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(~p[i]);
  };
  // A handle shows the view's own pixels inverted, whatever the frame would do under it.
  auto dot = [&](int x, int y) {
    if (FocusRectInverts(r, x, y) && !handleAt(x, y)) invert(x, y);
  };
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  for (int x = std::max(r.Left, area.Left); x <= std::min(right, area.Right - 1); ++x) {
    dot(x, r.Top);
    if (bottom != r.Top) dot(x, bottom);
  }
  for (int y = std::max(r.Top + 1, area.Top); y <= std::min(bottom - 1, area.Bottom - 1); ++y) {
    dot(r.Left, y);
    if (right != r.Left) dot(right, y);
  }
  // Handles that overlap (on a small selection) invert their common pixels once.
  for (const TRect& h : handles)
    for (int y = std::max(h.Top, 0); y < std::min(h.Bottom, height); ++y)
      for (int x = std::max(h.Left, 0); x < std::min(h.Right, width); ++x)
        if (handleAt(x, y) == &h) invert(x, y);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Picture().Empty())
    return QWidget::mousePressEvent(event);
  if (event->modifiers() & Qt::ControlModifier) {
    dragOutPressed_ = true;
    dragOutFrom_ = event->position();
    return;
  }
  const int handle =
      TSelectionDrag::HandleAt(DeviceRectOf(zoom_, selection_), ShownPointOf(event->position()));
  drag_.Press(PicturePointOf(event->position()), selection_, Picture().Width(), Picture().Height(),
              handle);
  if (OnSelect) RunGuarded([&] { OnSelect(drag_.Move(PicturePointOf(event->position()))); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragOutPressed_ = false;
  if (event->button() != Qt::LeftButton || !drag_.Dragging())
    return QWidget::mouseReleaseEvent(event);
  const TRect selection = drag_.Move(PicturePointOf(event->position()));
  drag_.Release();
  if (OnSelect) RunGuarded([&] { OnSelect(selection); });
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const TPoint p = PicturePointOf(event->position());
  if (dragOutPressed_ && (event->buttons() & Qt::LeftButton) &&
      (event->position() - dragOutFrom_).manhattanLength() >= QApplication::startDragDistance()) {
    // The drag runs its own loop until the drop; the press is over once it returns.
    dragOutPressed_ = false;
    if (OnDragOut) RunGuarded([&] { OnDragOut(); });
    return;
  }
  if (drag_.Dragging() && OnSelect) RunGuarded([&] { OnSelect(drag_.Move(p)); });
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(p.X, p.Y); });
}
