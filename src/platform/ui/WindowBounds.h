#pragma once
#include "platform/Types.h"

class QWidget;

// Window bounds as the settings file keeps them: the outer frame, caption included. Qt sizes the
// client area and learns the frame only once the window manager has framed the window, so the
// outer size asked for is kept and applied again when the frame becomes known.
class TWindowBounds {
 public:
  explicit TWindowBounds(QWidget* window) : window_(window) {}
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);
  // Call when the window's frame may have changed (shown, moved by the window manager).
  void FrameKnown();

 private:
  void ApplySize();
  QWidget* window_;
  int width_ = 0, height_ = 0;
  bool sizeSet_ = false;
  int frameW_ = -1, frameH_ = -1;
};
