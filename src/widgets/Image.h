#pragma once
#include <QWidget>
#include <functional>

#include "core/Graphics.h"

// An image control: shows a bitmap it does not own unscaled from its top-left corner, one picture
// pixel on one device pixel whatever scale the toolkit gives the window. Its size and pointer
// positions are in device pixels too; the control's size is set apart from the picture's. Whoever
// draws on the picture calls Changed() after.
class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent);

  // The bitmap shown, which must outlive the control or be replaced first; none shows nothing.
  void SetPicture(const TBitmap* picture);
  const TBitmap& Picture() const;
  // Repaints after the picture was drawn on.
  void Changed();

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w);
  void SetHeight(int h);

  // Pointer moves in the control's own coordinates.
  std::function<void(int x, int y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void ApplySize();
  const TBitmap* picture_ = nullptr;
  int width_ = 0, height_ = 0;  // device pixels
};
