#include "platform/ui/Image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/Application.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::Changed() {
  update();
}

void TImage::paintEvent(QPaintEvent* event) {
  if (picture_.Empty()) return;
  // The QImage wraps the bitmap's rows; only the exposed part is drawn.
  QImage image(picture_.Bits(), picture_.Width(), picture_.Height(), picture_.Stride(),
               QImage::Format_BGR888);
  QRect area = event->rect() & QRect(0, 0, picture_.Width(), picture_.Height());
  if (area.isEmpty()) return;
  QPainter painter(this);
  painter.drawImage(area.topLeft(), image, area);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMouseMove) return;
  QPoint p = event->position().toPoint();
  RunGuarded([&] { OnMouseMove(p.x(), p.y()); });
}
