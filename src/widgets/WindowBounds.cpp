#include "widgets/WindowBounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "core/WindowPlacement.h"

namespace {

QSize FrameMargins(const QWidget* window) {
  return window->frameGeometry().size() - window->geometry().size();
}

}  // namespace

int TWindowBounds::Left() const {
  return window_->frameGeometry().left();
}
int TWindowBounds::Top() const {
  return window_->frameGeometry().top();
}

int TWindowBounds::Width() const {
  return Settled() ? window_->frameGeometry().width() : width_;
}

int TWindowBounds::Height() const {
  return Settled() ? window_->frameGeometry().height() : height_;
}

bool TWindowBounds::Settled() const {
  return window_->isVisible() && !pending_ && !(framed_ && FrameMargins(window_).isNull());
}

// For a top-level window, QWidget::move places the frame's top-left corner.
void TWindowBounds::SetLeft(int left) {
  window_->move(left, window_->frameGeometry().top());
}
void TWindowBounds::SetTop(int top) {
  window_->move(window_->frameGeometry().left(), top);
}

void TWindowBounds::SetWidth(int width) {
  if (!sizeSet_) height_ = Height();
  width_ = width;
  sizeSet_ = pending_ = true;
  ApplySize();
}

void TWindowBounds::SetHeight(int height) {
  if (!sizeSet_) width_ = Width();
  height_ = height;
  sizeSet_ = pending_ = true;
  ApplySize();
}

void TWindowBounds::SetBounds(int left, int top, int width, int height) {
  window_->move(left, top);
  width_ = width;
  height_ = height;
  sizeSet_ = pending_ = true;
  ApplySize();
}

void TWindowBounds::ApplySize() {
  window_->resize(std::max(1, width_ - frameW_), std::max(1, height_ - frameH_));
}

void TWindowBounds::FrameKnown() {
  if (!window_->isVisible()) {
    // Hidden, the window loses its frame, and Qt may size the window anew as the window manager
    // lets it go: the outer size it had is the one it comes back with.
    if (sizeSet_) pending_ = true;
    return;
  }
  const QSize margins = FrameMargins(window_);
  const bool frameless = margins.isNull();
  // Shown again and not framed yet: nothing here is the window's own.
  if (frameless && framed_) return;
  const bool firstFrame = !frameless && !framed_;
  framed_ = framed_ || !frameless;
  frameW_ = margins.width();
  frameH_ = margins.height();
  // Before the first frame, and again whenever the window comes back, the outer size kept is
  // applied; once shown and framed, the user's own resizing rules.
  if (sizeSet_ && (pending_ || firstFrame)) {
    pending_ = false;
    ApplySize();
    if (firstFrame && placeWhenFramed_) BringOntoWorkArea();
    return;
  }
  // The size the window really has (dragged, maximised) is what a reading after it is hidden,
  // as at exit, must give.
  const QRect frame = window_->frameGeometry();
  width_ = frame.width();
  height_ = frame.height();
  sizeSet_ = true;
}

void TWindowBounds::BringOntoWorkArea() {
  // The frame, and with it the least outer size the window can have, is known only once the
  // window is shown and framed: then the window is placed once more.
  placeWhenFramed_ = !framed_;
  std::vector<TRect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&areas](const QScreen* screen) {
    const QRect r = screen->availableGeometry();
    areas.push_back(Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
  };
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  const QSize least = window_->minimumSizeHint().expandedTo(window_->minimumSize());
  const TWindowPlace now{Left(), Top(), Width(), Height()};
  const TWindowPlace placed =
      PlaceOnWorkArea(now, areas, {least.width() + frameW_, least.height() + frameH_});
  if (placed != now) SetBounds(placed.Left, placed.Top, placed.Width, placed.Height);
}
