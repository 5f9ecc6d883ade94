#include "capture/RegionPane.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "capture/Region.h"

// A child window of the overlay: the overlay is modal, and its own windows stay open to input.
TRegionPane::TRegionPane(TFormRegion& overlay, QScreen* screen, QPoint origin)
    : QWidget(&overlay, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      overlay_(overlay),
      screen_(screen),
      origin_(origin) {
  setObjectName("FormRegionPane");
  setWindowTitle("Region");
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRegionPane::ShowOnItsScreen() {
  if (screen_) {
    winId();  // the native window must exist to be put on a screen
    windowHandle()->setScreen(screen_);
    setGeometry(screen_->geometry());
  }
  showFullScreen();
}

void TRegionPane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  overlay_.PaintPart(*this, painter, event->region(), origin_);
}

// Coming over from another monitor's window the pointer may not move again before it clicks.
void TRegionPane::enterEvent(QEnterEvent* event) {
  overlay_.PointerMoved(
      TFormRegion::PicturePointOf(*this, event->position(), origin_, event->timestamp()));
}

void TRegionPane::mouseMoveEvent(QMouseEvent* event) {
  overlay_.PointerMoved(
      TFormRegion::PicturePointOf(*this, event->position(), origin_, event->timestamp()));
}

void TRegionPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) overlay_.LeftPressed();
}

void TRegionPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p =
      TFormRegion::PicturePointOf(*this, event->position(), origin_, event->timestamp());
  overlay_.LeftReleased(p, TFormRegion::InsideWindow(*this, p, origin_));
}

void TRegionPane::keyPressEvent(QKeyEvent* event) {
  overlay_.KeyPressed(event);
}

// Closed by the compositor, a pane gives the region up as the overlay would.
void TRegionPane::closeEvent(QCloseEvent* event) {
  event->ignore();
  overlay_.close();
}
