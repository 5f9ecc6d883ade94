#include "platform/ui/WindowBounds.h"

#include <QWidget>

int TWindowBounds::Left() const {
  return window_->frameGeometry().left();
}
int TWindowBounds::Top() const {
  return window_->frameGeometry().top();
}

int TWindowBounds::Width() const {
  return window_->isVisible() ? window_->frameGeometry().width() : width_;
}

int TWindowBounds::Height() const {
  return window_->isVisible() ? window_->frameGeometry().height() : height_;
}

// For a top-level window, QWidget::move places the frame's top-left corner.
void TWindowBounds::SetLeft(int left) {
  window_->move(left, window_->frameGeometry().top());
}
void TWindowBounds::SetTop(int top) {
  window_->move(window_->frameGeometry().left(), top);
}

void TWindowBounds::SetWidth(int width) {
  width_ = width;
  if (!sizeSet_) height_ = Height();
  sizeSet_ = true;
  ApplySize();
}

void TWindowBounds::SetHeight(int height) {
  height_ = height;
  if (!sizeSet_) width_ = Width();
  sizeSet_ = true;
  ApplySize();
}

void TWindowBounds::SetBounds(int left, int top, int width, int height) {
  window_->move(left, top);
  width_ = width;
  height_ = height;
  sizeSet_ = true;
  ApplySize();
}

void TWindowBounds::ApplySize() {
  int fw = frameW_ < 0 ? 0 : frameW_;
  int fh = frameH_ < 0 ? 0 : frameH_;
  window_->resize(std::max(1, width_ - fw), std::max(1, height_ - fh));
}

void TWindowBounds::FrameKnown() {
  QRect frame = window_->frameGeometry(), client = window_->geometry();
  int fw = frame.width() - client.width(), fh = frame.height() - client.height();
  if (fw != frameW_ || fh != frameH_) {
    bool first = frameW_ < 0 || (frameW_ == 0 && frameH_ == 0);
    frameW_ = fw;
    frameH_ = fh;
    // Only the size asked for before the frame was known is corrected; later the user's own
    // resizing rules.
    if (first && sizeSet_) {
      ApplySize();
      return;
    }
  }
  // The size the window really has (dragged, maximised) is what a reading after it is hidden,
  // as at exit, must give.
  if (window_->isVisible()) {
    width_ = frame.width();
    height_ = frame.height();
    sizeSet_ = true;
  }
}
