#include "widgets/Image.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <span>

#include "core/Canvas.h"
#include "core/ZoomedDraw.h"
#include "marks/MarkEditor.h"
#include "marks/MarkGeometry.h"
#include "widgets/Application.h"
#include "widgets/DevicePixels.h"

namespace {

bool Within(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Inverts device pixel (x, y) of shown, the view's pixels of area, when it lies there.
void InvertPixel(TBitmap& shown, const TRect& area, int x, int y) {
  if (!Within(area, x, y)) return;
  uint8_t* p = shown.ScanLine(y - area.Top) + 3 * (x - area.Left);
  for (int i = 0; i < 3; ++i) p[i] = uint8_t(~p[i]);
}

// Handles show the view's own pixels inverted, so they show on any picture at any zoom; squares
// that overlap (on a small selection or mark) invert their common pixels once, and nothing off
// the picture's width x height device pixels is touched.
void InvertSquares(TBitmap& shown, const TRect& area, std::span<const TRect> squares, int width,
                   int height) {
  auto first = [&](int x, int y) {
    return std::find_if(squares.begin(), squares.end(),
                        [&](const TRect& h) { return Within(h, x, y); });
  };
  for (auto h = squares.begin(); h != squares.end(); ++h)
    for (int y = std::max({h->Top, area.Top, 0}); y < std::min({h->Bottom, area.Bottom, height});
         ++y)
      for (int x = std::max({h->Left, area.Left, 0}); x < std::min({h->Right, area.Right, width});
           ++x)
        if (first(x, y) == h) InvertPixel(shown, area, x, y);
}

// Typed text is what a key gives with no modifier that makes it a command (Ctrl+Z stays Undo);
// the text, not the key code, so the user's keyboard layout counts.
bool IsTypedText(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                        [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

// How far, in screen pixels, the pointer may miss a line or a handle.
constexpr double kMarkReach = 4;

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(const TBitmap* picture) {
  picture_ = picture;
  update();
}

const TBitmap& TImage::Picture() const {
  static const TBitmap none;
  return picture_ ? *picture_ : none;
}

void TImage::SetSelection(const TRect& selection) {
  if (selection == selection_) return;
  selection_ = selection;
  update();
}

TPoint TImage::ShownPointOf(const QPointF& units) const {
  const QPoint p = DevicePointOf(units, DeviceScale(this));
  return TPoint{p.x(), p.y()};
}

TPoint TImage::PicturePointOf(const QPointF& units) const {
  const TPoint p = ShownPointOf(units);
  return TPoint{PictureOfDevice(zoom_, p.X), PictureOfDevice(zoom_, p.Y)};
}

void TImage::Changed() {
  update();
}

void TImage::SetWidth(int w) {
  width_ = w;
  ApplySize();
}

void TImage::SetHeight(int h) {
  height_ = h;
  ApplySize();
}

void TImage::SetZoom(TZoom zoom) {
  zoom_ = zoom;
  ApplySize();
  update();
}

int TImage::ShownWidth() const {
  return int(DeviceOfPicture(zoom_, width_));
}

int TImage::ShownHeight() const {
  return int(DeviceOfPicture(zoom_, height_));
}

void TImage::ApplySize() {
  const qreal s = DeviceScale(this);
  resize(int(std::ceil(ShownWidth() / s)), int(std::ceil(ShownHeight() / s)));
}

void TImage::paintEvent(QPaintEvent* event) {
  const TBitmap& picture = Picture();
  if (picture.Empty()) return;
  // Only the exposed part is drawn, on device pixels: the view's pixels of it are made at the
  // zoom (at 100 % the QImage wraps the bitmap's own rows).
  const qreal s = DeviceScale(this);
  const QRect device =
      DeviceOf(event->rect(), s) & QRect(0, 0, int(DeviceOfPicture(zoom_, picture.Width())),
                                         int(DeviceOfPicture(zoom_, picture.Height())));
  if (device.isEmpty()) return;
  QPainter painter(this);
  const bool selected = selection_.Right > selection_.Left;
  const bool marked = marks_ && !marks_->Empty();
  if (zoom_ == TZoom{} && !selected && !marked) {
    const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                       QImage::Format_BGR888);
    DrawOneToOne(painter, image, device, device.topLeft(), s);
    return;
  }
  const TRect area = Rect(device.left(), device.top(), device.right() + 1, device.bottom() + 1);
  if (marked) {
    // Only the picture pixels the part shows, with their marks, as the file will have them: the
    // device pixels before area.Left show picture pixels from PictureOfDevice(area.Left) on, and
    // below one to one the last device pixel's span runs to PictureOfDevice(area.Right).
    const TRect part = IntersectRect(
        Rect(PictureOfDevice(zoom_, area.Left), PictureOfDevice(zoom_, area.Top),
             PictureOfDevice(zoom_, area.Right) + 1, PictureOfDevice(zoom_, area.Bottom) + 1),
        Rect(0, 0, picture.Width(), picture.Height()));
    DrawMarksPart(picture, part, *marks_, paint_, marked_);
    DrawZoomed(shown_, marked_, zoom_, area, TPoint{part.Left, part.Top});
  } else {
    DrawZoomed(shown_, picture, zoom_, area);
  }
  if (selected) DrawSelectionMarks(shown_, area);
  if (marked) DrawMarkState(shown_, area);
  const QImage part(shown_.Bits(), shown_.Width(), shown_.Height(), shown_.Stride(),
                    QImage::Format_BGR888);
  DrawOneToOne(painter, part, part.rect(), device.topLeft(), s);
}

void TImage::DrawSelectionMarks(TBitmap& shown, const TRect& area) const {
  // The frame and the handles invert the view's pixels, as DrawFocusRect does on a bitmap, so
  // they show on any picture at any zoom and leave it untouched.
  const TRect r = DeviceRectOf(zoom_, selection_);
  const std::array<TRect, 8> handles = TSelectionDrag::Handles(r);
  const int width = int(DeviceOfPicture(zoom_, Picture().Width()));
  const int height = int(DeviceOfPicture(zoom_, Picture().Height()));
  // The first handle a pixel lies in, or none.
  auto handleAt = [&](int x, int y) -> const TRect* {
    for (const TRect& h : handles)
      if (Within(h, x, y)) return &h;
    return nullptr;
  };
  // A handle shows the view's own pixels inverted, whatever the frame would do under it.
  auto dot = [&](int x, int y) {
    if (FocusRectInverts(r, x, y) && !handleAt(x, y)) InvertPixel(shown, area, x, y);
  };
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  for (int x = std::max(r.Left, area.Left); x <= std::min(right, area.Right - 1); ++x) {
    dot(x, r.Top);
    if (bottom != r.Top) dot(x, bottom);
  }
  for (int y = std::max(r.Top + 1, area.Top); y <= std::min(bottom - 1, area.Bottom - 1); ++y) {
    dot(r.Left, y);
    if (right != r.Left) dot(right, y);
  }
  InvertSquares(shown, area, handles, width, height);
}

void TImage::SetMarks(const TMarkList* marks, TMarkPainter paint, TMarkEditor* editor) {
  marks_ = marks;
  paint_ = std::move(paint);
  editor_ = editor;
  update();
}

std::vector<TRect> TImage::MarkStateSquares() const {
  std::vector<TRect> squares;
  if (!marks_ || !editor_) return squares;
  // A picture pixel's middle on the view's device pixels.
  auto middle = [&](int p) {
    return int((DeviceOfPicture(zoom_, p) + DeviceOfPicture(zoom_, p + 1)) / 2);
  };
  if (const int selected = editor_->Selected(); selected >= 0)
    for (const auto& [handle, at] : MarkHandles((*marks_)[selected]))
      squares.push_back(TSelectionDrag::HandleSquare(middle(at.X), middle(at.Y)));
  const int typed = editor_->TypingIndex();
  if (typed >= 0 && !(*marks_)[typed].Points.empty()) {
    // The caret after the text, as high as a line, a screen pixel wide.
    const TMark& text = (*marks_)[typed];
    const TPoint at = text.Points.front();
    const int x = int(DeviceOfPicture(zoom_, at.X + text.TextSize.X));
    const int wide = std::max(1, int(std::lround(DeviceScale(this))));
    squares.push_back(
        Rect(x, int(DeviceOfPicture(zoom_, at.Y)), x + wide,
             int(DeviceOfPicture(zoom_, at.Y + std::max(text.TextSize.Y, text.FontSize)))));
  }
  return squares;
}

void TImage::DrawMarkState(TBitmap& shown, const TRect& area) const {
  const std::vector<TRect> squares = MarkStateSquares();
  InvertSquares(shown, area, squares, int(DeviceOfPicture(zoom_, Picture().Width())),
                int(DeviceOfPicture(zoom_, Picture().Height())));
}

void TImage::UpdateDevice(const TRect& device) {
  if (device.Right <= device.Left || device.Bottom <= device.Top) return;
  update(UnitsOf(QRect(device.Left, device.Top, device.Width(), device.Height()), DeviceScale(this))
             .toAlignedRect());
}

void TImage::MarksChanged(const TRect& area) {
  // A redaction the change reaches is worked out anew over its whole box.
  if (marks_)
    UpdateDevice(DeviceRectOf(
        zoom_, GrowByRedactions(*marks_, area, Rect(0, 0, Picture().Width(), Picture().Height()))));
  MarkStateChanged();
}

void TImage::MarkStateChanged() {
  TRect shown{};
  for (const TRect& square : MarkStateSquares()) shown = UnionRect(shown, square);
  const bool typing = editor_ && editor_->Typing();
  if (testAttribute(Qt::WA_InputMethodEnabled) != typing) {
    setAttribute(Qt::WA_InputMethodEnabled, typing);
    // Typed text needs the keyboard here, and an input method's committed text reaches the
    // widget with the keyboard.
    if (typing) setFocus(Qt::OtherFocusReason);
  }
  if (shown == markState_) return;
  UpdateDevice(markState_);
  UpdateDevice(shown);
  markState_ = shown;
}

int TImage::MarkTolerance() const {
  return std::max(
      1, int(std::ceil(kMarkReach * DeviceScale(this) * double(zoom_.den) / double(zoom_.num))));
}

bool TImage::TakesKey(const QKeyEvent& key) const {
  if (!editor_ || !editor_->Typing()) return false;
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return IsTypedText(key);
  }
}

bool TImage::TypeKey(const QKeyEvent& key) {
  if (!TakesKey(key)) return false;
  if (key.key() == Qt::Key_Backspace)
    editor_->Backspace();
  else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape)
    editor_->EndTyping();
  else
    editor_->Type(key.text().toStdString());
  MarkStateChanged();
  return true;
}

void TImage::inputMethodEvent(QInputMethodEvent* event) {
  if (editor_ && editor_->Typing() && !event->commitString().isEmpty()) {
    RunGuarded([&] { editor_->Type(event->commitString().toStdString()); });
    MarkStateChanged();
  }
  event->accept();
}

QVariant TImage::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return editor_ && editor_->Typing();
  if (query == Qt::ImCursorRectangle && editor_ && editor_->Typing()) {
    const std::vector<TRect> squares = MarkStateSquares();
    if (squares.empty()) return QVariant();
    const TRect& caret = squares.back();
    return UnitsOf(QRect(caret.Left, caret.Top, caret.Width(), caret.Height()), DeviceScale(this))
        .toAlignedRect();
  }
  return QWidget::inputMethodQuery(query);
}

void TImage::ChooseCursor(TPoint p) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (editor_ && marks_) {
    const TTool tool = editor_->Tool();
    const int tolerance = MarkTolerance();
    const int selected = editor_->Selected();
    if (tool == TTool::Text)
      shape = Qt::IBeamCursor;
    else if (tool != TTool::Select)
      shape = Qt::CrossCursor;
    else if (marks_->HitTest(p, tolerance) >= 0 ||
             (selected >= 0 && HandleAt((*marks_)[selected], p, tolerance) != TMarkHandle::None))
      shape = Qt::SizeAllCursor;
  }
  if (cursor().shape() != shape) setCursor(shape);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Picture().Empty())
    return QWidget::mousePressEvent(event);
  if (event->modifiers() & Qt::ControlModifier) {
    dragOutPressed_ = true;
    dragOutFrom_ = event->position();
    return;
  }
  if (editor_) {
    bool taken = false;
    RunGuarded([&] { taken = editor_->Press(PicturePointOf(event->position()), MarkTolerance()); });
    MarkStateChanged();
    if (taken) return;
  }
  const int handle =
      TSelectionDrag::HandleAt(DeviceRectOf(zoom_, selection_), ShownPointOf(event->position()));
  drag_.Press(PicturePointOf(event->position()), selection_, Picture().Width(), Picture().Height(),
              handle);
  if (OnSelect) RunGuarded([&] { OnSelect(drag_.Move(PicturePointOf(event->position()))); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragOutPressed_ = false;
  if (event->button() == Qt::LeftButton && editor_ && editor_->Pressed()) {
    RunGuarded([&] { editor_->Release(PicturePointOf(event->position())); });
    MarkStateChanged();
    return;
  }
  if (event->button() != Qt::LeftButton || !drag_.Dragging())
    return QWidget::mouseReleaseEvent(event);
  const TRect selection = drag_.Move(PicturePointOf(event->position()));
  drag_.Release();
  if (OnSelect) RunGuarded([&] { OnSelect(selection); });
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const TPoint p = PicturePointOf(event->position());
  if (dragOutPressed_ && (event->buttons() & Qt::LeftButton) &&
      (event->position() - dragOutFrom_).manhattanLength() >= QApplication::startDragDistance()) {
    // The drag runs its own loop until the drop; the press is over once it returns.
    dragOutPressed_ = false;
    if (OnDragOut) RunGuarded([&] { OnDragOut(); });
    return;
  }
  if (editor_ && editor_->Pressed())
    RunGuarded([&] { editor_->Drag(p); });
  else if (drag_.Dragging() && OnSelect)
    RunGuarded([&] { OnSelect(drag_.Move(p)); });
  else if (!(event->buttons() & Qt::LeftButton))
    ChooseCursor(p);
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(p.X, p.Y); });
}
