#include "capture/Region.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "capture/PointerInfo.h"
#include "capture/RegionPane.h"
#include "core/Canvas.h"
#include "screen/ScreenPlatform.h"
#include "widgets/Application.h"
#include "widgets/DevicePixels.h"

namespace RegionUnit {

namespace {
constexpr int32_t kStartMargin = 10;
}

int32_t MagnifierMargin = kStartMargin;
int32_t MagnifierSize = 100;
int32_t MagnifierX = kStartMargin;
int32_t MagnifierY = kStartMargin;
bool Selecting = false;
int32_t AnchorX = 0;
int32_t AnchorY = 0;
TRect SelectionRect{};
bool MagnifierMoved = false;
std::string SizeLabel;

}  // namespace RegionUnit

using namespace RegionUnit;

TBitmap MagnifierBox(const TBitmap& picture, int32_t centreX, int32_t centreY, int32_t size,
                     bool crosshair) {
  // A new bitmap is black, and the stretching copy leaves cells whose source lies off the picture
  // as they are: the part of the square beyond the screen's edge shows black.
  TBitmap box(size, size);
  box.SetPixelFormat(TPixelFormat::pf24bit);
  const int32_t r = kMagnifierReach;
  CopyRect(box, Rect(0, 0, size, size), picture,
           Rect(centreX - r, centreY - r, centreX + r, centreY + r));
  if (crosshair) {
    const int32_t mid = size / 2;
    FillRect(box, Rect(mid, 0, mid + 1, size), clBlack);
    FillRect(box, Rect(0, mid, size, mid + 1), clBlack);
  }
  return box;
}

TRect SelectionBetween(int32_t anchorX, int32_t anchorY, int32_t x, int32_t y) {
  TRect r;
  if (x > anchorX) {
    r.Left = anchorX;
    r.Right = x;
  } else {
    r.Left = x;
    r.Right = anchorX;
  }
  if (y > anchorY) {
    r.Top = anchorY;
    r.Bottom = y;
  } else {
    r.Top = y;
    r.Bottom = anchorY;
  }
  return r;
}

std::string SizeLabelText(const TRect& r) {
  // The size the picture will have: halves here would read as a wrong size to the user.
  return std::to_string(r.Right - r.Left) + " x " + std::to_string(r.Bottom - r.Top);
}

TPoint SizeLabelPlace(const TRect& r) {
  return {r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
}

namespace {

// The bitmap's rows seen as an image, without copying.
QImage RowsImage(const TBitmap& b) {
  if (b.Empty()) return {};
  return QImage(b.Bits(), b.Width(), b.Height(), b.Stride(), QImage::Format_BGR888);
}

// An image over the same pixels, owning none: its pixel ratio may be set without a copy.
QImage View(QImage& image) {
  return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
}

// The four one-pixel strips of r's frame.
QRegion FrameArea(const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return QRegion(r.Left, r.Top, r.Width(), 1) + QRegion(r.Left, r.Bottom - 1, r.Width(), 1) +
         QRegion(r.Left, r.Top, 1, r.Height()) + QRegion(r.Right - 1, r.Top, 1, r.Height());
}

bool SameRows(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(3) * size_t(a.Width())) != 0) return false;
  return true;
}

}  // namespace

QRegion TFormRegion::LiveMarks::Area() const {
  if (!shown) return {};
  // Two rectangles, not the one around them: the box may sit in a corner far from the label.
  return QRegion(QRect(boxAt, QSize(box.Width(), box.Height()))) + QRegion(labelRect);
}

bool TFormRegion::LiveMarks::SameAs(const LiveMarks& other) const {
  return shown == other.shown && boxAt == other.boxAt && label == other.label &&
         labelRect == other.labelRect && SameRows(box, other.box);
}

// The overlay plays the part of Image1 itself: it paints its own picture and then the live marks
// in one paint, which an image control of its own underneath the marks would not allow.
TFormRegion::TFormRegion(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("FormRegion");
  setWindowTitle("Region");
  // A modal dialog of this program (About box, Resize dialog) may be up when the hot key shows
  // the overlay; as the topmost modal window the overlay still gets the keyboard and Escape.
  setWindowModality(Qt::ApplicationModal);
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(347, 135, 467, 380);

  // The timer runs only while the overlay is shown (showEvent / hideEvent), so an idle program
  // never wakes for it.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
}

TRegionState TFormRegion::State() const {
  if (!isVisible()) return TRegionState::Hidden;
  return Selecting ? TRegionState::Selecting : TRegionState::Choosing;
}

void TFormRegion::ShowFrozen(const TBitmap& screenBitmap, std::vector<TRect> monitors) {
  const bool wasShown = isVisible();
  monitors_ = std::move(monitors);
  // The picture takes the frozen screen's size, so its pixels are screen pixels whatever size the
  // window manager gives the window.
  picture_.Assign(screenBitmap);
  picture_.SetPixelFormat(TPixelFormat::pf24bit);
  // Shown in the screen's own format, converted once here: painted from 24-bit rows, every paint
  // would convert them again.
  shown_ = RowsImage(picture_).convertToFormat(QImage::Format_RGB32);
  pointerInfo_ = PointerInfoLayout(MagnifierSize, font());
  // The new picture holds no frame drawn by this overlay. (Shown again by the hot key while
  // selecting, the grabbed screen does show the old frame, but as plain pixels: inverting them
  // again would be a guess about what the grab saw.)
  frameDrawn_ = false;
  ++pictureVersion_;
  if (!wasShown) {
    Selecting = false;
    leftPressed_ = false;
    lastMove_ = QPoint(-1, -1);
    pointerKnown_ = false;
    warps_.clear();
  }
  RepaintFromPicture();
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool perMonitor = ScreenPlatform().WindowPerMonitor() && monitors_.size() > 1;
  origin_ = perMonitor ? QPoint(monitors_.front().Left, monitors_.front().Top) : QPoint(0, 0);
  if (perMonitor) {
    ShowPanes(wasShown);
  } else if (monitors_.size() > 1 && screen) {
    // A full-screen window covers one monitor only. Left to itself, outside the window manager,
    // the overlay covers the whole desktop from its origin, every monitor and panel; overlay
    // coordinates (device pixels, the window's units times its scale) are then the picture's.
    if (!wasShown) {
      setWindowFlag(Qt::X11BypassWindowManagerHint, true);
      setGeometry(screen->virtualGeometry());
    }
    show();
    // The toolkit's desktop is in units that differ from monitor to monitor when their scales
    // differ; the picture's size in device pixels is the one size that fits every monitor.
    if (!wasShown) {
      const TRect desktop = ScreenPlatform().DesktopRect();
      ScreenPlatform().PlaceWindow(uintptr_t(winId()),
                                   {desktop.Left, desktop.Top, desktop.Left + picture_.Width(),
                                    desktop.Top + picture_.Height()});
    }
  } else {
    // Cover the primary screen from its origin, panels included.
    if (!wasShown) {
      setWindowFlag(Qt::X11BypassWindowManagerHint, false);
      if (screen) setGeometry(screen->geometry());
    }
    showFullScreen();
  }
  raise();
  activateWindow();
  WakeTimer();
}

void TFormRegion::ShowPanes(bool wasShown) {
  // Monitor i + 1 is the toolkit's screen i + 1 with the primary one put first.
  std::vector<QScreen*> screens{QGuiApplication::primaryScreen()};
  for (QScreen* s : QGuiApplication::screens())
    if (s != screens.front()) screens.push_back(s);
  if (!wasShown) {
    panes_.clear();
    for (size_t i = 1; i < monitors_.size() && i < screens.size(); ++i)
      panes_.push_back(
          new TRegionPane(*this, screens[i], QPoint(monitors_[i].Left, monitors_[i].Top)));
    setWindowFlag(Qt::X11BypassWindowManagerHint, false);
    if (screens.front()) setGeometry(screens.front()->geometry());
  }
  showFullScreen();
  for (TRegionPane* pane : panes_) pane->ShowOnItsScreen();
}

void TFormRegion::Image1MouseMove(int x, int y) {
  WakeTimer();
  // What this move takes off the screen and puts on it, repainted in one paint and one flush.
  QRegion dirty;
  pointer_ = QPoint(x, y);
  pointerKnown_ = true;
  if (!Selecting) {
    AnchorX = x;
    AnchorY = y;
  } else {
    const TRect old = SelectionRect;
    if (frameDrawn_) DrawFocusRect(picture_, old);
    SelectionRect = SelectionBetween(AnchorX, AnchorY, x, y);
    DrawFocusRect(picture_, SelectionRect);
    frameDrawn_ = true;
    ++pictureVersion_;
    // Only the two outlines changed in the picture; the repaint wipes the live marks as well.
    const QRegion frames = FrameArea(old) + FrameArea(SelectionRect);
    CopyToShown(frames);
    dirty += TakeMarks() + frames;
  }

  // The quarters are those of the monitor under the pointer, so the box never lands on another
  // monitor; on a monitor that does not hold the box yet, it starts in the top-left corner.
  const TRect m = MonitorAt(x, y);
  const int32_t w = m.Width(), h = m.Height(), mx = x - m.Left, my = y - m.Top;
  const int32_t oldX = MagnifierX, oldY = MagnifierY;
  const bool boxElsewhere = MagnifierX < m.Left || MagnifierY < m.Top ||
                            MagnifierX + MagnifierSize > m.Right ||
                            MagnifierY + MagnifierSize > m.Bottom;
  if (monitors_.size() > 1 && boxElsewhere) {
    MagnifierX = m.Left + MagnifierMargin;
    MagnifierY = m.Top + MagnifierMargin;
    MagnifierMoved = true;
  }
  // Both tests run on every move and raise the flag even when the box is already in that corner.
  if (mx < w / 4 && my < h / 4) {
    MagnifierX = m.Left + w - (MagnifierMargin + MagnifierSize);
    MagnifierY = m.Top + h - (MagnifierMargin + MagnifierSize);
    MagnifierMoved = true;
  }
  if (mx > w / 4 && my > (3 * h) / 4) {
    MagnifierX = m.Left + MagnifierMargin;
    MagnifierY = m.Top + MagnifierMargin;
    MagnifierMoved = true;
  }
  if (MagnifierMoved) {
    MagnifierMoved = false;
    // Only a box that really changed corners leaves its old place: that place, and the label,
    // are repainted from the picture; the next tick draws the box in its new corner. Repainting
    // the whole screen here would cost a full-screen paint on every move in those quarters.
    if (MagnifierX != oldX || MagnifierY != oldY) dirty += TakeMarks();
  }
  UpdateDevice(dirty);
}

void TFormRegion::Image1Click() {
  WakeTimer();
  if (!Selecting) {
    Selecting = true;
    // The selection starts as the empty rectangle at the first corner. It draws no frame, so the
    // first move removes nothing, and a second click without a move chooses an empty picture
    // instead of whatever an earlier showing left here.
    SelectionRect = Rect(AnchorX, AnchorY, AnchorX, AnchorY);
    frameDrawn_ = true;
    return;
  }
  Selecting = false;
  hide();
  if (OnRegionChosen)
    OnRegionChosen(SelectionRect.Left, SelectionRect.Top, SelectionRect.Right,
                   SelectionRect.Bottom);
}

void TFormRegion::FormKeyDown(int key) {
  if (key != kKeyEscape) return;
  hide();
  Selecting = false;
  if (OnShowMainWindow) OnShowMainWindow();
}

QPoint TFormRegion::PointerStart() const {
  if (pointerKnown_) return pointer_;
  return PicturePointOf(*this, mapFromGlobal(QCursor::pos()).toPointF(), origin_);
}

void TFormRegion::MovePointerBy(int dx, int dy) {
  if (picture_.Empty()) return;
  const QPoint from = PointerStart();
  const QPoint to(std::clamp(from.x() + dx, 0, picture_.Width() - 1),
                  std::clamp(from.y() + dy, 0, picture_.Height() - 1));
  // The real pointer goes there too, so that the mouse carries on from the same place; the
  // move it reports lands on the same device pixel and changes nothing.
  if (to != from) {
    ScreenPlatform().MovePointer(uintptr_t(winId()),
                                 TPoint{to.x() - origin_.x(), to.y() - origin_.y()});
    warps_.push_back(to);
    // Moves that were never reported (merged away, or the pointer could not go there) are
    // forgotten in time.
    if (warps_.size() > 64) warps_.pop_front();
  }
  lastMove_ = to;
  Image1MouseMove(to.x(), to.y());
}

void TFormRegion::ClickAtPointer() {
  if (!pointerKnown_) {
    lastMove_ = PointerStart();
    Image1MouseMove(lastMove_.x(), lastMove_.y());
  }
  Image1Click();
}

TColor TFormRegion::ScreenColourAt(int32_t x, int32_t y) const {
  TColor c = picture_.Pixel(x, y);
  if (frameDrawn_ && FocusRectInverts(SelectionRect, x, y)) c ^= 0xffffff;
  return c;
}

TRect TFormRegion::MonitorAt(int32_t x, int32_t y) const {
  for (const TRect& m : monitors_)
    if (x >= m.Left && x < m.Right && y >= m.Top && y < m.Bottom) return m;
  if (!monitors_.empty()) return monitors_.front();
  const TPoint screen = ScreenPlatform().ScreenSize();
  return {0, 0, screen.X, screen.Y};
}

TFormRegion::MarkInputs TFormRegion::CurrentInputs() const {
  return {Selecting,  AnchorX,       AnchorY,  SelectionRect, MagnifierX,
          MagnifierY, MagnifierSize, pointer_, pointerKnown_, pictureVersion_};
}

void TFormRegion::WakeTimer() {
  if (isVisible() && !Timer1->isActive()) Timer1->start();
}

void TFormRegion::Timer1Timer() {
  if (!isVisible()) return;
  // With the pointer still there is nothing new to draw: the timer rests until the next move.
  const MarkInputs inputs = CurrentInputs();
  if (marks_.shown && inputs == drawnInputs_) {
    Timer1->stop();
    return;
  }
  drawnInputs_ = inputs;
  LiveMarks next;
  next.shown = true;
  next.boxAt = QPoint(MagnifierX, MagnifierY);
  if (!Selecting) {
    next.box = MagnifierBox(picture_, AnchorX, AnchorY, MagnifierSize, true);
  } else {
    next.box =
        MagnifierBox(picture_, SelectionRect.Right, SelectionRect.Bottom, MagnifierSize, false);
    SizeLabel = SizeLabelText(SelectionRect);
    next.label = QString::fromStdString(SizeLabel);
    const TPoint at = SizeLabelPlace(SelectionRect);
    // The text is laid out in the window's units and takes DeviceScale() device pixels a unit.
    const QFontMetricsF metrics(font());
    const qreal s = DeviceScale(this);
    next.labelRect = QRect(at.X, at.Y, int(std::ceil(metrics.horizontalAdvance(next.label) * s)),
                           int(std::ceil(metrics.height() * s)));
  }
  const int32_t px = pointer_.x(), py = pointer_.y();
  if (pointerInfo_.size != MagnifierSize) pointerInfo_ = PointerInfoLayout(MagnifierSize, font());
  if (pointerKnown_ && px >= 0 && py >= 0 && px < picture_.Width() && py < picture_.Height())
    DrawPointerInfo(next.box, px, py, ScreenColourAt(px, py), pointerInfo_);
  // Only the marks' own area is repainted, and only when they changed.
  if (next.SameAs(marks_)) return;
  const QRegion dirty = marks_.Area() + next.Area();
  marks_ = std::move(next);
  UpdateDevice(dirty);
}

QRegion TFormRegion::TakeMarks() {
  // The marks go before their place is repainted: painted while they are still there, the place
  // would show them again, and they would stay on the screen after they are gone from here.
  const QRegion area = marks_.Area();
  marks_ = {};
  return area;
}

void TFormRegion::CopyToShown(const QRegion& device) {
  for (const QRect& r : device.intersected(QRect(0, 0, shown_.width(), shown_.height()))) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const uint8_t* from = picture_.ScanLine(y) + 3 * r.left();
      QRgb* to = reinterpret_cast<QRgb*>(shown_.scanLine(y)) + r.left();
      for (int x = 0; x < r.width(); ++x, from += 3) to[x] = qRgb(from[2], from[1], from[0]);
    }
  }
}

void TFormRegion::RepaintFromPicture() {
  marks_ = {};
  update();
  for (TRegionPane* pane : panes_) pane->update();
}

// Repaints the device pixels of the picture that window shows from origin.
static void RepaintPictureArea(QWidget& window, const QRegion& device, QPoint origin) {
  // Painted at once, as one region of its pieces: left to the event loop, pieces far apart (the
  // frame at one end of the screen, the magnifier at the other) would be merged into the
  // rectangle around them; painted piece by piece, each piece would be a paint and a flush.
  const qreal s = DeviceScale(&window);
  QRegion units;
  for (const QRect& r : device.translated(-origin))
    if (!r.isEmpty()) units += UnitsOf(r, s).toAlignedRect();
  if (!units.isEmpty()) window.repaint(units);
}

void TFormRegion::UpdateDevice(const QRegion& device) {
  RepaintPictureArea(*this, device, origin_);
  for (TRegionPane* pane : panes_) RepaintPictureArea(*pane, device, pane->Origin());
}

void TFormRegion::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  PaintPart(*this, painter, event->region(), origin_);
}

void TFormRegion::PaintPart(QWidget& window, QPainter& painter, const QRegion& area,
                            QPoint origin) {
  // The picture and the marks are in device pixels; drawn with the window's scale as their
  // pixel ratio, each of their pixels lands on one pixel of the screen, unscaled and unblurred.
  // The window shows the picture from origin on: the painter works in picture pixels.
  const qreal s = DeviceScale(&window);
  painter.translate(-UnitsOf(QRect(origin, QSize(1, 1)), s).topLeft());
  // Piece by piece: the rectangle around the pieces may be most of the screen.
  const QRect pictureRect(0, 0, shown_.width(), shown_.height());
  for (const QRect& piece : area) {
    const QRect wanted = DeviceOf(piece, s).translated(origin);
    const QRect shown = wanted & pictureRect;
    if (!shown.isEmpty()) DrawOneToOne(painter, View(shown_), shown, shown.topLeft(), s);
    // Only a window larger than the frozen screen has parts the picture does not reach.
    for (const QRect& rest : QRegion(UnitsOf(wanted, s).toAlignedRect())
                                 .subtracted(QRegion(UnitsOf(pictureRect, s).toAlignedRect())))
      painter.fillRect(rest, palette().color(QPalette::Button));
  }

  // The live marks go over the picture, never into it.
  if (!marks_.shown) return;
  if (!marks_.box.Empty())
    DrawOneToOne(painter, RowsImage(marks_.box),
                 QRect(0, 0, marks_.box.Width(), marks_.box.Height()), marks_.boxAt, s);
  if (!marks_.label.isEmpty()) {
    const QRectF label = UnitsOf(marks_.labelRect, s);
    painter.fillRect(label, Qt::white);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, marks_.label);
  }
}

// Coming back from a pane on another monitor the pointer may not move again before it clicks.
void TFormRegion::enterEvent(QEnterEvent* event) {
  if (!panes_.empty())
    PointerMoved(PicturePointOf(*this, event->position(), origin_, event->timestamp()));
}

void TFormRegion::mouseMoveEvent(QMouseEvent* event) {
  PointerMoved(PicturePointOf(*this, event->position(), origin_, event->timestamp()));
}

QPoint TFormRegion::PicturePointOf(const QWidget& window, const QPointF& position, QPoint origin,
                                   uint64_t time) {
  // The window system's own pixel: the position in units, times a fractional scale, may miss it.
  const TPoint device = ScreenPlatform().PointerDevicePixel(
      uintptr_t(window.winId()), position.x(), position.y(), DeviceScale(&window), time);
  return QPoint(device.X, device.Y) + origin;
}

bool TFormRegion::InsideWindow(const QWidget& window, QPoint p, QPoint origin) {
  // In device pixels: the window's last pixel, in units rounded to whole ones, may lie outside.
  return DeviceOf(window.rect(), DeviceScale(&window)).contains(p - origin);
}

void TFormRegion::PointerMoved(QPoint p) {
  // The report of a keyboard move: the pointer is already there, or further on.
  const auto own = std::find(warps_.begin(), warps_.end(), p);
  if (own != warps_.end()) {
    warps_.erase(warps_.begin(), own + 1);
    return;
  }
  warps_.clear();
  lastMove_ = p;
  RunGuarded([&] { Image1MouseMove(p.x(), p.y()); });
}

void TFormRegion::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) LeftPressed();
}

void TFormRegion::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = PicturePointOf(*this, event->position(), origin_, event->timestamp());
  LeftReleased(p, InsideWindow(*this, p, origin_));
}

// A click is a left press and release on the overlay, counted at the release point.
void TFormRegion::LeftReleased(QPoint p, bool inside) {
  if (!leftPressed_) return;
  leftPressed_ = false;
  if (!inside) return;
  RunGuarded([&] {
    // The anchor must be the release point even when no move was reported there (the pointer
    // did not move since the overlay appeared, or moves were merged).
    if (p != lastMove_) {
      lastMove_ = p;
      Image1MouseMove(p.x(), p.y());
    }
    Image1Click();
  });
}

void TFormRegion::keyPressEvent(QKeyEvent* event) {
  KeyPressed(event);
}

void TFormRegion::KeyPressed(QKeyEvent* event) {
  // The arrows move the pointer a pixel, ten with Shift; Enter and Space click where it is.
  const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
  switch (event->key()) {
    case Qt::Key_Left:
      return RunGuarded([&] { MovePointerBy(-step, 0); });
    case Qt::Key_Right:
      return RunGuarded([&] { MovePointerBy(step, 0); });
    case Qt::Key_Up:
      return RunGuarded([&] { MovePointerBy(0, -step); });
    case Qt::Key_Down:
      return RunGuarded([&] { MovePointerBy(0, step); });
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (event->isAutoRepeat()) return;  // a held key must not take the region by itself
      return RunGuarded([&] { ClickAtPointer(); });
    default:
      break;
  }
  // Letters and digits keep their codes; the other keys do nothing here.
  int key = event->key() == Qt::Key_Escape ? kKeyEscape : (event->key() < 0x80 ? event->key() : 0);
  RunGuarded([&] { FormKeyDown(key); });
}

void TFormRegion::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Timer1->start();
}

void TFormRegion::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Timer1->stop();
  marks_ = {};
  leftPressed_ = false;
  // A hiding the window system does by itself (the overlay minimised) keeps the panes, as the
  // overlay comes back as it was. Deleted later: the hiding may come from a pane's own key.
  if (event->spontaneous()) return;
  for (TRegionPane* pane : panes_) {
    pane->hide();
    pane->deleteLater();
  }
  panes_.clear();
}

// Closed by the window manager (Alt+F4, say) the overlay acts as on Escape; otherwise the main
// window would stay hidden with nothing on the screen to bring it back.
void TFormRegion::closeEvent(QCloseEvent* event) {
  if (isVisible()) RunGuarded([this] { FormKeyDown(kKeyEscape); });
  event->accept();
}
