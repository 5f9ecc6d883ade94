#pragma once
#include <QWidget>
#include <functional>
#include <vector>

#include "core/Graphics.h"
#include "core/Types.h"
#include "core/Zoom.h"
#include "marks/MarkDrawing.h"
#include "marks/MarkList.h"
#include "widgets/SelectionDrag.h"

class TMarkEditor;

// An image control: shows a bitmap it does not own from its top-left corner at a zoom of its own,
// one picture pixel on one device pixel at 100 % whatever scale the toolkit gives the window. Its
// size is in picture pixels, set apart from the picture's, and pointer positions come out in
// picture pixels at every zoom and scale. Whoever draws on the picture calls Changed() after. It
// shows a selection over the picture (the dotted, pixel-inverting focus frame and its handles,
// drawn on the view's device pixels, never into the picture) and lets the pointer mark, move and
// resize it; whoever keeps the selection is told and shows it back. A press with Ctrl held and a
// drag ask for the picture to be dragged out instead.
//
// Marks lie over the picture: each paint draws the exposed part as DrawMarksPart gives it (the
// saved file's pixels) at the zoom, then the selected mark's handles and, while text is typed, a
// caret, both inverting the view's pixels at one screen size at every zoom. With a drawing tool
// the pointer draws marks through the editor; with Select a press on a mark or on a handle of the
// selected one is the editor's and any other the selection's. The cursor tells which: a cross to
// draw, an I-beam for text, the move cursor over a mark to select.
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

  // The marks shown, what draws them, and the editor the pointer and typed text go to; they must
  // outlive the control or be replaced first (none: no marks). Whoever keeps the marks hands
  // their changes to MarksChanged.
  void SetMarks(const TMarkList* marks, TMarkPainter paint, TMarkEditor* editor);
  // The marks' drawing changed in area (picture pixels): only the device pixels showing it (and
  // what redactions work out from it) are painted again.
  void MarksChanged(const TRect& area);
  // The editor's selected mark, or its typing, may have changed: the handles and the caret follow.
  void MarkStateChanged();
  // How near, in picture pixels, the pointer must come to a line or a handle to hit it: a few
  // screen pixels at the zoom.
  int MarkTolerance() const;
  // A key while text is typed: text goes into the mark, Backspace takes a character back, Enter
  // and Esc end the typing. False when no text is typed or the key is none of these.
  bool TypeKey(const QKeyEvent& key);
  // Whether a key, while text is typed, is the typing's rather than a short-cut's.
  bool TakesKey(const QKeyEvent& key) const;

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
  // Committed text of an input method goes into the text being typed.
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void ApplySize();
  // The frame and the handles of the selection over shown, the device pixels area of the view.
  void DrawSelectionMarks(TBitmap& shown, const TRect& area) const;
  // The selected mark's handles and the caret, over the device pixels area of the view.
  void DrawMarkState(TBitmap& shown, const TRect& area) const;
  // Their squares, in device pixels.
  std::vector<TRect> MarkStateSquares() const;
  // The view's device pixels of a rectangle of them repainted.
  void UpdateDevice(const TRect& device);
  // The cursor for the pointer over picture pixel p with no button held.
  void ChooseCursor(TPoint p);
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
  const TMarkList* marks_ = nullptr;
  TMarkPainter paint_;
  TMarkEditor* editor_ = nullptr;
  // The picture pixels of the part being painted with their marks, kept for the next paint.
  TBitmap marked_;
  // Where the handles and the caret were last shown (device pixels).
  TRect markState_{};
};
