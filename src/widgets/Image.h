#pragma once
#include <QWidget>
#include <functional>

#include "core/Graphics.h"
#include "core/Types.h"
#include "core/Zoom.h"
#include "widgets/SelectionDrag.h"

// An image control: shows a bitmap it does not own from its top-left corner at a zoom of its own,
// one picture pixel on one device pixel at 100 % whatever scale the toolkit gives the window. Its
// size is in picture pixels, set apart from the picture's, and pointer positions come out in
// picture pixels at every zoom and scale. Whoever draws on the picture calls Changed() after. It
// shows a selection over the picture (the dotted, pixel-inverting focus frame and its handles,
// drawn on the view's device pixels, never into the picture) and lets the pointer mark, move and
// resize it; whoever keeps the selection is told and shows it back. A press with Ctrl held and a
// drag ask for the picture to be dragged out instead.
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
  // The zoom, and the control's size at it in device pixels.
  TZoom Zoom() const { return zoom_; }
  void SetZoom(TZoom zoom);
  int ShownWidth() const;
  int ShownHeight() const;

  // The selection shown, in picture pixels (empty: none).
  void SetSelection(const TRect& selection);
  // The picture pixel under a point given in the control's units: the one mapping of the pointer.
  TPoint PicturePointOf(const QPointF& units) const;
  // The control's device pixel under a point given in its units.
  TPoint ShownPointOf(const QPointF& units) const;

  // Pointer moves, in picture pixels.
  std::function<void(int x, int y)> OnMouseMove;
  // The pointer marks a selection (which may be inverted or reach out of the picture).
  std::function<void(const TRect& selection)> OnSelect;
  // The pointer, pressed with Ctrl held, was dragged: the picture is to be dragged out.
  std::function<void()> OnDragOut;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplySize();
  // The frame and the handles of the selection over shown, the device pixels area of the view.
  void DrawSelectionMarks(TBitmap& shown, const TRect& area) const;
  const TBitmap* picture_ = nullptr;
  int width_ = 0, height_ = 0;  // picture pixels
  TZoom zoom_{};
  TRect selection_{};
  TSelectionDrag drag_;
  // A press with Ctrl held, where it was, until it is dragged far enough or let go.
  bool dragOutPressed_ = false;
  QPointF dragOutFrom_;
  // The view's pixels of the part being painted, kept for the next paint.
  TBitmap shown_;
};
