#pragma once
#include <QWidget>
#include <functional>

#include "core/Graphics.h"
#include "core/Types.h"
#include "widgets/SelectionDrag.h"

// An image control: shows a bitmap it does not own unscaled from its top-left corner, one picture
// pixel on one device pixel whatever scale the toolkit gives the window. Its size and pointer
// positions are in device pixels too; the control's size is set apart from the picture's. Whoever
// draws on the picture calls Changed() after. It shows a selection over the picture (the dotted,
// pixel-inverting focus frame and its handles, never drawn into the picture) and lets the pointer
// mark, move and resize it; whoever keeps the selection is told and shows it back.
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

  // The selection shown, in picture pixels (empty: none).
  void SetSelection(const TRect& selection);
  // The picture pixel under a point given in the control's units: the one mapping of the pointer.
  TPoint PicturePointOf(const QPointF& units) const;

  // Pointer moves, in picture pixels.
  std::function<void(int x, int y)> OnMouseMove;
  // The pointer marks a selection (which may be inverted or reach out of the picture).
  std::function<void(const TRect& selection)> OnSelect;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplySize();
  const TBitmap* picture_ = nullptr;
  int width_ = 0, height_ = 0;  // device pixels
  TRect selection_{};
  TSelectionDrag drag_;
};
