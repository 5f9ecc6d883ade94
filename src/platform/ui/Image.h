#pragma once
#include <QWidget>
#include <functional>

#include "platform/Graphics.h"

// An image control: shows its own bitmap unscaled from its top-left corner. The control's size is
// set apart from the picture's. Drawing on the picture goes through Picture() and then Changed().
class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent);

  TBitmap& Picture() { return picture_; }
  const TBitmap& Picture() const { return picture_; }
  // Repaints after the picture was drawn on.
  void Changed();

  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetWidth(int w) { resize(w, height()); }
  void SetHeight(int h) { resize(width(), h); }

  // Pointer moves in the control's own coordinates.
  std::function<void(int x, int y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  TBitmap picture_;
};
