#pragma once
#include "core/Types.h"

class QWidget;

// Window bounds as the settings file keeps them: the outer frame, caption included. Qt sizes the
// client area and learns the frame only once the window manager has framed the window, so the
// outer size asked for is kept and applied again when the frame becomes known. The same holds
// each time the window is shown again (after a capture hid it): the window manager takes the
// frame away with the window and makes a new one, and until it has, the window's outer size
// reads as its client size. The size the window had is kept over that time and given back.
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
  // Call when the window's frame may have changed (shown, hidden, moved by the window manager).
  void FrameKnown();
  // Moves and sizes the window, as little as it must, onto the work area of the monitor it is
  // mostly on (PlaceOnWorkArea), before it is shown.
  void BringOntoWorkArea();

 private:
  void ApplySize();
  // Whether the window's outer size now is its own: shown, framed as far as it will be, and the
  // size kept for it applied.
  bool Settled() const;
  QWidget* window_;
  int width_ = 0, height_ = 0;
  bool sizeSet_ = false;
  // An outer size is kept (asked for, or the window's own when it was hidden) that is to be
  // applied once the frame is known.
  bool pending_ = false;
  // The window manager has framed the window at least once.
  bool framed_ = false;
  // BringOntoWorkArea was asked for before the window had a frame.
  bool placeWhenFramed_ = false;
  int frameW_ = 0, frameH_ = 0;
};
