// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/RegionView.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstring>

#include "capture/Region.h"
#include "screen/ScreenPlatform.h"
#include "widgets/DevicePixels.h"

namespace {

bool SameRows(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(3) * size_t(a.Width())) != 0) return false;
  return true;
}

// An image over the same pixels, owning none: its pixel ratio may be set without a copy.
QImage View(const QImage& image) {
  return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
}

}  // namespace

QImage RowsImage(const TBitmap& b) {
  if (b.Empty()) return {};
  return QImage(b.Bits(), b.Width(), b.Height(), b.Stride(), QImage::Format_BGR888);
}

QRegion TLiveMarks::Area() const {
  if (!shown) return {};
  // Two rectangles, not the one around them: the box may sit in a corner far from the label.
  return QRegion(QRect(boxAt, QSize(box.Width(), box.Height()))) + QRegion(labelRect);
}

bool TLiveMarks::SameAs(const TLiveMarks& other) const {
  return shown == other.shown && boxAt == other.boxAt && label == other.label &&
         labelRect == other.labelRect && SameRows(box, other.box);
}

// The overlay is modal; the windows that are its children stay open to input.
TRegionView::TRegionView(TFormRegion& overlay, QWidget* parent, QPoint origin)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      overlay_(overlay),
      origin_(origin) {
  setWindowTitle("Region");
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRegionView::ShowOn(QScreen* screen) {
  if (screen) {
    winId();  // the native window must exist to be put on a screen
    windowHandle()->setScreen(screen);
    setGeometry(screen->geometry());
  }
  showFullScreen();
}

void TRegionView::RepaintPicture(const QRegion& device) {
  // Painted at once, as one region of its pieces: left to the event loop, pieces far apart (the
  // frame at one end of the screen, the magnifier at the other) would be merged into the
  // rectangle around them; painted piece by piece, each piece would be a paint and a flush.
  const qreal s = DeviceScale(this);
  QRegion units;
  for (const QRect& r : device.translated(-origin_))
    if (!r.isEmpty()) units += UnitsOf(r, s).toAlignedRect();
  if (!units.isEmpty()) repaint(units);
}

QPoint TRegionView::PicturePointOf(const QPointF& position, uint64_t time) const {
  // The window system's own pixel: the position in units, times a fractional scale, may miss it.
  const TPoint device = ScreenPlatform().PointerDevicePixel(uintptr_t(winId()), position.x(),
                                                            position.y(), DeviceScale(this), time);
  return QPoint(device.X, device.Y) + origin_;
}

bool TRegionView::Shows(QPoint p) const {
  // In device pixels: the window's last pixel, in units rounded to whole ones, may lie outside.
  return DeviceOf(rect(), DeviceScale(this)).contains(p - origin_);
}

void TRegionView::paintEvent(QPaintEvent* event) {
  // The picture and the marks are in device pixels; drawn with the window's scale as their
  // pixel ratio, each of their pixels lands on one pixel of the screen, unscaled and unblurred.
  // The window shows the picture from origin on: the painter works in picture pixels.
  QPainter painter(this);
  const qreal s = DeviceScale(this);
  painter.translate(-UnitsOf(QRect(origin_, QSize(1, 1)), s).topLeft());
  const QImage& shown = overlay_.Shown();
  const QImage& dimmed = overlay_.Dimmed();
  const TRect lit = overlay_.Model().Lit();
  const QRegion litArea(QRect(lit.Left, lit.Top, lit.Width(), lit.Height()));
  // Piece by piece: the rectangle around the pieces may be most of the screen.
  const QRect pictureRect(0, 0, shown.width(), shown.height());
  for (const QRect& piece : event->region()) {
    const QRect wanted = DeviceOf(piece, s).translated(origin_);
    const QRect part = wanted & pictureRect;
    // The rectangle shows the frozen screen as it is, the rest dimmed.
    for (const QRect& r : litArea.intersected(part))
      DrawOneToOne(painter, View(shown), r, r.topLeft(), s);
    for (const QRect& r : QRegion(part).subtracted(litArea))
      DrawOneToOne(painter, View(dimmed), r, r.topLeft(), s);
    // Only a window larger than the frozen screen has parts the picture does not reach.
    for (const QRect& rest : QRegion(UnitsOf(wanted, s).toAlignedRect())
                                 .subtracted(QRegion(UnitsOf(pictureRect, s).toAlignedRect())))
      painter.fillRect(rest, overlay_.palette().color(QPalette::Button));
  }

  // The hint and the live marks go over the picture, never into it; the marks over the hint.
  const TRect hint = overlay_.Model().Hint();
  const QRectF box = UnitsOf(QRect(hint.Left, hint.Top, hint.Width(), hint.Height()), s);
  // Laid out only when the paint reaches it: most paints are thin strips elsewhere.
  if (hint.Width() > 0 &&
      event->region().intersects(
          box.translated(painter.transform().dx(), painter.transform().dy()).toAlignedRect())) {
    painter.fillRect(box, overlay_.palette().color(QPalette::ToolTipBase));
    painter.setPen(overlay_.palette().color(QPalette::ToolTipText));
    painter.setFont(overlay_.font());
    const qreal pad = TFormRegion::kHintPadding;
    const QRectF text = box.adjusted(pad, pad, -pad, -pad);
    // Narrowed to keep clear of the magnifier, the line is shortened rather than wrapped.
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(overlay_.Hint(), Qt::ElideRight,
                                                      int(std::floor(text.width()))));
  }
  const TLiveMarks& marks = overlay_.Marks();
  if (!marks.shown) return;
  if (!marks.box.Empty())
    DrawOneToOne(painter, RowsImage(marks.box), QRect(0, 0, marks.box.Width(), marks.box.Height()),
                 marks.boxAt, s);
  if (!marks.label.isEmpty()) {
    const QRectF label = UnitsOf(marks.labelRect, s);
    painter.fillRect(label, Qt::white);
    painter.setPen(overlay_.palette().color(QPalette::WindowText));
    painter.setFont(overlay_.font());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, marks.label);
  }
}

// Coming over from another monitor's window the pointer may not move again before it clicks.
void TRegionView::enterEvent(QEnterEvent* event) {
  overlay_.PointerEntered(PicturePointOf(event->position(), event->timestamp()));
}

void TRegionView::mouseMoveEvent(QMouseEvent* event) {
  overlay_.PointerMoved(PicturePointOf(event->position(), event->timestamp()));
}

void TRegionView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    overlay_.LeftPressed(PicturePointOf(event->position(), event->timestamp()));
}

void TRegionView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = PicturePointOf(event->position(), event->timestamp());
  overlay_.LeftReleased(p, Shows(p));
}

void TRegionView::keyPressEvent(QKeyEvent* event) {
  overlay_.KeyPressed(event);
}

// Closed by the window manager or the compositor, a window gives the region up as the overlay
// would.
void TRegionView::closeEvent(QCloseEvent* event) {
  event->ignore();
  overlay_.close();
}
