#include "capture/Region.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "capture/PointerInfo.h"
#include "capture/RegionView.h"
#include "core/Canvas.h"
#include "screen/ScreenPlatform.h"
#include "widgets/Application.h"
#include "widgets/DevicePixels.h"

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

// The overlay plays the part of Image1 itself: it paints its own picture and then the live marks
// in one paint, which an image control of its own underneath the marks would not allow.
TFormRegion::TFormRegion(QWidget* parent) : TRegionView(*this, parent, QPoint(0, 0)) {
  setObjectName("FormRegion");
  // A modal dialog of this program (About box, Resize dialog) may be up when the hot key shows
  // the overlay; as the topmost modal window the overlay still gets the keyboard and Escape.
  setWindowModality(Qt::ApplicationModal);
  setGeometry(347, 135, 467, 380);

  // The timer runs only while the overlay is shown (showEvent / hideEvent), so an idle program
  // never wakes for it.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
}

TRegionState TFormRegion::State() const {
  if (!isVisible()) return TRegionState::Hidden;
  return model_.Selecting() ? TRegionState::Selecting : TRegionState::Choosing;
}

void TFormRegion::ShowFrozen(const TBitmap& screenBitmap, std::vector<TRect> monitors) {
  const bool wasShown = isVisible();
  const bool several = monitors.size() > 1;
  if (monitors.empty()) {
    const TPoint screen = ScreenPlatform().ScreenSize();
    monitors.push_back(Rect(0, 0, screen.X, screen.Y));
  }
  model_.Freeze(screenBitmap, monitors, !wasShown);
  // Shown in the screen's own format, converted once here: painted from 24-bit rows, every paint
  // would convert them again.
  shown_ = RowsImage(model_.Picture()).convertToFormat(QImage::Format_RGB32);
  dimmed_ = QImage(shown_.size(), QImage::Format_RGB32);
  for (int y = 0; y < shown_.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(shown_.constScanLine(y));
    QRgb* to = reinterpret_cast<QRgb*>(dimmed_.scanLine(y));
    for (int x = 0; x < shown_.width(); ++x) to[x] = DimmedPixel(from[x]);
  }
  // The hint's size in device pixels, its text laid out in the window's units.
  const QFontMetricsF metrics(font());
  const qreal s = DeviceScale(this);
  model_.SetHintSize({int32_t(std::ceil((metrics.horizontalAdvance(hint_) + 2 * kHintPadding) * s)),
                      int32_t(std::ceil((metrics.height() + 2 * kHintPadding) * s))});
  pointerInfo_ = PointerInfoLayout(model_.MagnifierSize(), font());
  RepaintFromPicture();
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool perMonitor = ScreenPlatform().WindowPerMonitor() && several;
  SetOrigin(perMonitor ? QPoint(monitors.front().Left, monitors.front().Top) : QPoint(0, 0));
  if (perMonitor) {
    ShowPanes(wasShown, monitors);
  } else if (several && screen) {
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
      ScreenPlatform().PlaceWindow(
          uintptr_t(winId()), {desktop.Left, desktop.Top, desktop.Left + model_.Picture().Width(),
                               desktop.Top + model_.Picture().Height()});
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

void TFormRegion::ShowPanes(bool wasShown, const std::vector<TRect>& monitors) {
  // Monitor i + 1 is the toolkit's screen i + 1 with the primary one put first.
  std::vector<QScreen*> screens{QGuiApplication::primaryScreen()};
  for (QScreen* s : QGuiApplication::screens())
    if (s != screens.front()) screens.push_back(s);
  if (!wasShown) {
    panes_.clear();
    for (size_t i = 1; i < monitors.size() && i < screens.size(); ++i) {
      auto* view = new TRegionView(*this, this, QPoint(monitors[i].Left, monitors[i].Top));
      view->setObjectName("FormRegionPane");
      panes_.push_back({view, screens[i]});
    }
    setWindowFlag(Qt::X11BypassWindowManagerHint, false);
    if (screens.front()) setGeometry(screens.front()->geometry());
  }
  showFullScreen();
  for (const Pane& pane : panes_) pane.view->ShowOn(pane.screen);
}

void TFormRegion::Apply(const TRegionChange& change) {
  WakeTimer();
  // What the input takes off the screen and puts on it, repainted in one paint and one flush.
  QRegion frames, shown;
  for (const TRect& r : change.picture) frames += QRect(r.Left, r.Top, r.Width(), r.Height());
  for (const TRect& r : change.shown) shown += QRect(r.Left, r.Top, r.Width(), r.Height());
  CopyToShown(frames);
  shown += frames;
  UpdateDevice(change.marksGone ? TakeMarks() + shown : shown);
}

void TFormRegion::Image1MouseMove(int x, int y) {
  Apply(model_.MoveTo({x, y}));
}

void TFormRegion::Image1Click() {
  Clicked(model_.Click());
}

void TFormRegion::Clicked(TRegionClick click) {
  WakeTimer();
  if (click != TRegionClick::Chosen) return;
  hide();
  const TRect r = model_.Selection();
  if (OnRegionChosen) OnRegionChosen(r.Left, r.Top, r.Right, r.Bottom);
}

void TFormRegion::FormKeyDown(int key) {
  if (key != kKeyEscape) return;
  hide();
  model_.GiveUp();
  if (OnShowMainWindow) OnShowMainWindow();
}

TPoint TFormRegion::PointerStart() const {
  if (model_.PointerKnown()) return model_.Pointer();
  const QPoint p = PicturePointOf(mapFromGlobal(QCursor::pos()).toPointF());
  return {p.x(), p.y()};
}

void TFormRegion::MovePointerBy(int dx, int dy) {
  const auto move = model_.MoveBy(dx, dy, PointerStart());
  if (!move) return;
  // The real pointer goes there too, so that the mouse carries on from the same place.
  if (move->warp)
    ScreenPlatform().MovePointer(
        uintptr_t(winId()), TPoint{move->warp->X - Origin().x(), move->warp->Y - Origin().y()});
  Apply(move->change);
}

void TFormRegion::ClickAtPointer() {
  const TRegionModel::TRelease release = model_.ClickAtPointer(PointerStart());
  Apply(release.change);
  Clicked(*release.click);
}

TFormRegion::MarkInputs TFormRegion::CurrentInputs() const {
  return {model_.Selecting(),     model_.Anchor(),  model_.Selection(),    model_.MagnifierAt(),
          model_.MagnifierSize(), model_.Pointer(), model_.PointerKnown(), model_.PictureVersion()};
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
  const TBitmap& picture = model_.Picture();
  const int32_t size = model_.MagnifierSize();
  TLiveMarks next;
  next.shown = true;
  next.boxAt = QPoint(model_.MagnifierAt().X, model_.MagnifierAt().Y);
  if (!model_.Selecting()) {
    next.box = MagnifierBox(picture, model_.Anchor().X, model_.Anchor().Y, size, true);
  } else {
    const TRect& selection = model_.Selection();
    next.box = MagnifierBox(picture, selection.Right, selection.Bottom, size, false);
    next.label = QString::fromStdString(model_.SizeLabel());
    const TPoint at = SizeLabelPlace(selection);
    // The text is laid out in the window's units and takes DeviceScale() device pixels a unit.
    const QFontMetricsF metrics(font());
    const qreal s = DeviceScale(this);
    next.labelRect = QRect(at.X, at.Y, int(std::ceil(metrics.horizontalAdvance(next.label) * s)),
                           int(std::ceil(metrics.height() * s)));
  }
  const int32_t px = model_.Pointer().X, py = model_.Pointer().Y;
  if (pointerInfo_.size != size) pointerInfo_ = PointerInfoLayout(size, font());
  if (model_.PointerKnown() && px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height())
    DrawPointerInfo(next.box, px, py, model_.ScreenColourAt(px, py), pointerInfo_);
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
  const TBitmap& picture = model_.Picture();
  for (const QRect& r : device.intersected(QRect(0, 0, shown_.width(), shown_.height()))) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const uint8_t* from = picture.ScanLine(y) + 3 * r.left();
      QRgb* to = reinterpret_cast<QRgb*>(shown_.scanLine(y)) + r.left();
      QRgb* dim = reinterpret_cast<QRgb*>(dimmed_.scanLine(y)) + r.left();
      for (int x = 0; x < r.width(); ++x, from += 3) {
        to[x] = qRgb(from[2], from[1], from[0]);
        dim[x] = DimmedPixel(to[x]);
      }
    }
  }
}

void TFormRegion::RepaintFromPicture() {
  marks_ = {};
  update();
  for (const Pane& pane : panes_) pane.view->update();
}

void TFormRegion::UpdateDevice(const QRegion& device) {
  RepaintPicture(device);
  for (const Pane& pane : panes_) pane.view->RepaintPicture(device);
}

// Coming back from a pane on another monitor the pointer may not move again before it clicks;
// with no panes, entering the one window is no move.
void TFormRegion::PointerEntered(QPoint p) {
  if (!panes_.empty()) PointerMoved(p);
}

void TFormRegion::PointerMoved(QPoint p) {
  RunGuarded([&] {
    if (const auto change = model_.PointerReported({p.x(), p.y()})) Apply(*change);
  });
}

// A click is a left press and release on the overlay, counted at the release point.
void TFormRegion::LeftReleased(QPoint p, bool inside) {
  RunGuarded([&] {
    const TRegionModel::TRelease release = model_.LeftReleased({p.x(), p.y()}, inside);
    // A drag may have moved without a click: released back at its first corner, or outside.
    Apply(release.change);
    if (release.click) Clicked(*release.click);
  });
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
  model_.Hidden();
  // A hiding the window system does by itself (the overlay minimised) keeps the panes, as the
  // overlay comes back as it was. Deleted later: the hiding may come from a pane's own key.
  if (event->spontaneous()) return;
  for (const Pane& pane : panes_) {
    pane.view->hide();
    pane.view->deleteLater();
  }
  panes_.clear();
}

// Closed by the window manager (Alt+F4, say) the overlay acts as on Escape; otherwise the main
// window would stay hidden with nothing on the screen to bring it back.
void TFormRegion::closeEvent(QCloseEvent* event) {
  if (isVisible()) RunGuarded([this] { FormKeyDown(kKeyEscape); });
  event->accept();
}
