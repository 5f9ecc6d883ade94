// SPDX-License-Identifier: GPL-3.0-or-later
// Marks in the main window, through the view's own pointer and key events: run as it is and again
// with the toolkit scaling windows twice (tests/CMakeLists.txt). Marks land on the picture pixels
// under the pointer at every zoom and scale, the view shows the pixels the file will get, and the
// keys type text, delete, take back and let go as the window's rules say.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <vector>

#include "core/Canvas.h"
#include "core/Zoom.h"
#include "core/ZoomedDraw.h"
#include "marks/MarkDrawing.h"
#include "marks/MarkGeometry.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"
#include "widgets/MarkPainter.h"
#include "widgets/SelectionDrag.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// Where picture pixel p shows on the view, in its units: the middle device pixel of its square.
QPointF At(const TImage* view, TPoint p) {
  // Works in device pixels and divides by the window scale at the end. At zoom 2:1, picture pixel
  // 10 covers device pixels 20 and 21; (20 + 22) / 2 is 21, and the added half aims at that
  // pixel's middle, giving 21.5 at scale 1 and 10.75 at scale 2.
  const TZoom z = view->Zoom();
  const qreal s = view->devicePixelRatioF();
  const int64_t x = (DeviceOfPicture(z, p.X) + DeviceOfPicture(z, p.X + 1)) / 2;
  const int64_t y = (DeviceOfPicture(z, p.Y) + DeviceOfPicture(z, p.Y + 1)) / 2;
  return QPointF((double(x) + 0.5) / s, (double(y) + 0.5) / s);
}

// Sends the event synchronously, so the marks and the cursor can be read as soon as this returns.
// buttons is what is held after the event, hence NoButton for a release or a hover.
void Mouse(TImage* view, QEvent::Type type, TPoint p, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Qt names a causing button only for presses and releases; a move has none.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const QPointF at = At(view, p);
  QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(view, &event);
}

// A press at from, moves half-way and to to, the release there (picture pixels).
void Drag(TImage* view, TPoint from, TPoint to) {
  // The middle point uses whole-number division: from {10, 20} to {50, 60} the pointer passes {30,
  // 40}.
  Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(view, QEvent::MouseMove, TPoint{(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Qt::LeftButton);
  Mouse(view, QEvent::MouseMove, to, Qt::LeftButton);
  Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A drag that goes nowhere: the moves on the spot are sent too, and must not turn the click into a
// drag.
void Click(TImage* view, TPoint p) {
  Drag(view, p, p);
}

// A key as the keyboard's layout gives it: its code and the text it types.
void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {}) {
  // Sends the press alone, straight to the widget. Whether a short-cut would have taken the key
  // first is asked separately, with ShortCutMayTake.
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(w, &event);
}

// Whether a short-cut may take the key: false when the focus widget keeps it.
bool ShortCutMayTake(QWidget* w, int key, const QString& text) {
  QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
  // Cleared first, so that an accepted event can only mean that the receiver claimed the key.
  event.ignore();
  QApplication::sendEvent(w, &event);
  return !event.isAccepted();
}

// Repacks Qt's colour into a TColor, so that a grabbed pixel can be compared with TBitmap::Pixel.
TColor ShownPixel(const QImage& shown, int x, int y) {
  const QRgb c = shown.pixel(x, y);
  return RGBColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

// The image is in device pixels, so at window scale 2 it has twice the view's width and height.
// Coordinates into it come from DeviceOfPicture and are not divided by the scale, unlike those of
// At.
QImage Grab(TImage* view) {
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Records the rectangles the view paints.
class PaintRecorder : public QObject {
 public:
  // In the view's units, not device pixels, in the order painted; the user clears it between
  // steps.
  std::vector<QRect> rects;
  bool eventFilter(QObject*, QEvent* e) override {
    // rect() is the box around everything to be repainted, so a box within bounds proves that
    // every part is.
    if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
    // False passes the event on, so the view still paints.
    return false;
  }
};

using Points = std::vector<TPoint>;

}  // namespace

TEST_F(FormTest, MarksDrawnWithThePointerLieOnThePicturePixelsUnderItAtEveryZoom) {
  const TBitmap picture = PatternBitmap(120, 90, 3);
  for (TZoom zoom : {TZoom{1, 1}, TZoom{2, 1}}) {
    SCOPED_TRACE(zoom.num);
    // Marks from the round before would shift the indices checked below.
    form->Document.Marks().Clear();
    ShowWithCommands(picture);
    form->SetZoom(zoom, TPoint{0, 0});
    TImage* view = form->ImageDraw;
    form->MarkEditor.SetTool(TTool::Rectangle);
    // Moving with no button held lets the view choose the cursor for the current tool.
    Mouse(view, QEvent::MouseMove, TPoint{5, 5}, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    Drag(view, {10, 20}, {50, 60});
    form->MarkEditor.SetTool(TTool::Arrow);
    Drag(view, {70, 10}, {20, 80});
    form->MarkEditor.SetTool(TTool::Text);
    Mouse(view, QEvent::MouseMove, TPoint{5, 5}, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);

    const TMarkList& marks = form->Document.Marks();
    ASSERT_EQ(marks.Count(), 2);
    EXPECT_EQ(marks[0].Kind, TMarkKind::Rectangle);
    // The points are the picture pixels of the press and the release, the same at both zooms.
    EXPECT_EQ(marks[0].Points, (Points{{10, 20}, {50, 60}}));
    EXPECT_EQ(marks[1].Kind, TMarkKind::Arrow);
    EXPECT_EQ(marks[1].Points, (Points{{70, 10}, {20, 80}}));
    EXPECT_FALSE(form->Document.HasSelection()) << "drawing marks no selection";
    EXPECT_TRUE(SamePixels(picture, Picture())) << "marks stay marks until flattened";
    form->MarkEditor.SetTool(TTool::Select);
  }
}

TEST_F(FormTest, MarksTheViewShowsAreThePixelsTheFileGetsAndTheSelectedOneShowsItsHandles) {
  const TBitmap picture = PatternBitmap(160, 120, 5);
  ShowWithCommands(picture);
  TImage* view = form->ImageDraw;
  TMarkEditor& editor = form->MarkEditor;
  // Drawn in this order, which is also their order in the list: the rectangle is mark 1, as used
  // below. The Step entry starts and ends on one pixel and so is placed by a click.
  struct Drawn {
    TTool tool;
    TPoint from, to;
  } drawn[] = {
      {TTool::Pixelate, {70, 60}, {130, 110}}, {TTool::Rectangle, {10, 10}, {60, 50}},
      {TTool::Arrow, {100, 20}, {30, 100}},    {TTool::Solid, {5, 80}, {40, 115}},
      {TTool::Step, {140, 20}, {140, 20}},     {TTool::Ellipse, {90, 70}, {150, 100}},
  };
  for (const Drawn& d : drawn) {
    editor.SetTool(d.tool);
    Drag(view, d.from, d.to);
  }
  ASSERT_EQ(form->Document.Marks().Count(), int(std::size(drawn)));
  editor.SetTool(TTool::Select);
  // The selection is dropped by a direct call rather than through the pointer, so the view is told
  // of it next; handles left showing would spoil the comparison of pixels.
  editor.Select(-1);
  view->MarkStateChanged();
  TBitmap flat;
  // A copy is drawn on, so that picture stays as the untouched reference.
  flat.Assign(picture);
  DrawMarks(flat, form->Document.Marks(), PaintMark);
  // If the marks drew nothing, the comparisons below would hold without proving anything.
  ASSERT_FALSE(SamePixels(picture, flat)) << "the marks draw something";

  const TMark rectangle = form->Document.Marks()[1];
  for (TZoom zoom : {TZoom{1, 1}, TZoom{2, 1}, TZoom{2, 3}}) {
    SCOPED_TRACE(zoom.num * 10 + zoom.den);
    form->SetZoom(zoom, TPoint{0, 0});
    // The expected view is the flattened picture zoomed as a whole: 320 x 240 at 2:1. Marks scaled
    // separately from the picture would differ from it along their edges.
    TBitmap expected;
    DrawZoomed(expected, flat, zoom,
               Rect(0, 0, int(DeviceOfPicture(zoom, 160)), int(DeviceOfPicture(zoom, 120))));
    const QImage shown = Grab(view);
    ASSERT_GE(shown.width(), expected.Width());
    // Asserted pixel by pixel, so that the first difference ends the test instead of every wrong
    // pixel being reported.
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x)
        ASSERT_EQ(ShownPixel(shown, x, y), expected.Pixel(x, y)) << x << "," << y;

    // Selected with a click on its outline, the rectangle shows its handles: the view's pixels
    // inverted in squares of one size at every zoom, on the middles of its handle pixels.
    Click(view, {10, 30});
    // {10, 30} lies on the left edge of the rectangle from {10, 10} to {60, 50}, which is mark 1.
    ASSERT_EQ(editor.Selected(), 1);
    const QImage marked = Grab(view);
    for (const auto& [handle, p] : MarkHandles(rectangle)) {
      // The same middle that At aims for, left in device pixels because it indexes the grabbed
      // image.
      const int x = int((DeviceOfPicture(zoom, p.X) + DeviceOfPicture(zoom, p.X + 1)) / 2);
      const int y = int((DeviceOfPicture(zoom, p.Y) + DeviceOfPicture(zoom, p.Y + 1)) / 2);
      // Right and bottom lie just outside the square, so its two far corners are tested one pixel
      // in, and the pixel at Right must be unchanged.
      const TRect square = TSelectionDrag::HandleSquare(x, y);
      for (TPoint at :
           {TPoint{square.Left, square.Top}, TPoint{square.Right - 1, square.Bottom - 1}})
        EXPECT_EQ(ShownPixel(marked, at.X, at.Y), expected.Pixel(at.X, at.Y) ^ 0xFFFFFF)
            << at.X << "," << at.Y;
      EXPECT_EQ(ShownPixel(marked, square.Right, y), expected.Pixel(square.Right, y));
    }
    // Letting go also removes the handles before the next zoom is grabbed.
    Key(view, Qt::Key_Escape);
    EXPECT_EQ(editor.Selected(), -1) << "Esc lets go of the mark";
  }
  EXPECT_TRUE(SamePixels(picture, Picture()));
  // Until here the marks were only shown over the picture. Flattening draws them into it, and the
  // result must equal the copy drawn by hand above.
  ASSERT_TRUE(form->Document.FlattenMarks());
  EXPECT_TRUE(SamePixels(flat, Picture())) << "what the view showed is what is saved";
}

TEST_F(FormTest, MarksAPointerMoveRepaintsOnlyThePlacesThatChanged) {
  form->resize(900, 700);
  form->show();
  ShowWithCommands(PatternBitmap(800, 600, 6));
  QApplication::processEvents();
  TImage* view = form->ImageDraw;
  form->MarkEditor.SetTool(TTool::Rectangle);
  PaintRecorder recorder;
  // Installed after the window has settled, so that its first full paint is not recorded.
  view->installEventFilter(&recorder);
  Mouse(view, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
  QApplication::processEvents();
  for (TPoint p : {TPoint{110, 105}, TPoint{120, 112}, TPoint{130, 118}}) {
    // Drops what the press or the previous move painted, leaving only this move's rectangles.
    recorder.rects.clear();
    Mouse(view, QEvent::MouseMove, p, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(recorder.rects.empty()) << "the move shows";
    // The rectangle's old and new places with their antialiased edges and the handles.
    const qreal s = view->devicePixelRatioF();
    // Allows 20 device pixels around the shape, turned into view units and rounded outwards. For
    // {110, 105} at scale 1 this is 80 to 130 across and 80 to 125 down, a small part of an 800 x
    // 600 view. The rectangle only grows, so its old place lies within the same bounds.
    const QRect reach =
        QRectF(QPointF(80 / s, 80 / s), QPointF((p.X + 20) / s, (p.Y + 20) / s)).toAlignedRect();
    for (const QRect& r : recorder.rects) EXPECT_TRUE(reach.contains(r)) << p.X;
  }
  Mouse(view, QEvent::MouseButtonRelease, {130, 118}, Qt::NoButton);
  view->removeEventFilter(&recorder);
  EXPECT_EQ(form->Document.Marks().Count(), 1);
}

TEST_F(FormTest, MarksTextIsTypedInPlaceInTheUsersLayoutAndItsKeysReachNoShortCut) {
  form->show();
  ShowWithCommands(PatternBitmap(200, 100, 7));
  form->SetZoom(TZoom{2, 1}, TPoint{0, 0});
  TImage* view = form->ImageDraw;
  TMarkEditor& editor = form->MarkEditor;
  editor.SetTool(TTool::Text);
  Click(view, {20, 30});
  ASSERT_TRUE(editor.Typing());
  // Taken while typing is on, to find the same mark in the list afterwards.
  const int typed = editor.TypingIndex();
  Key(view, Qt::Key_H, "H");
  // The character comes from the event's text and not from its code or modifiers: Shift is held,
  // yet the text is a small "i".
  Key(view, Qt::Key_I, "i", Qt::ShiftModifier);
  // A Russian layout: the keys' codes are Latin letters', their text is Cyrillic.
  Key(view, Qt::Key_Semicolon, QString::fromUtf8("ж"));
  Key(view, Qt::Key_E, QString::fromUtf8("у"));
  Key(view, Qt::Key_R, QString::fromUtf8("к"));
  // Takes off the "к" just typed. The text goes from "Hiжук" to "Hiжу", and the commit below makes
  // it "Hiжуёж".
  Key(view, Qt::Key_Backspace);
  // Input methods deliver finished text in an event of their own, without key presses, and it must
  // be appended like typed letters.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("ёж"));
  QApplication::sendEvent(view, &commit);
  EXPECT_FALSE(ShortCutMayTake(view, Qt::Key_R, "r")) << "a letter is the text's";
  EXPECT_FALSE(ShortCutMayTake(view, Qt::Key_Escape, {}));
  const TMark& mark = form->Document.Marks()[typed];
  EXPECT_EQ(mark.Kind, TMarkKind::Text);
  EXPECT_EQ(mark.Points, (Points{{20, 30}}));
  EXPECT_EQ(mark.Text, "Hiжуёж");
  // The stored size must follow each change of the text, not just the first.
  EXPECT_EQ(mark.TextSize, MeasureMarkText(mark.Text, mark.FontSize));
  // Return ends the typing without adding a line, and from then on the view no longer claims
  // letter keys.
  Key(view, Qt::Key_Return);
  EXPECT_FALSE(editor.Typing());
  EXPECT_TRUE(ShortCutMayTake(view, Qt::Key_R, "r")) << "short-cuts are back";

  // Esc ends the typing and nothing else: the window stays.
  Click(view, {100, 60});
  ASSERT_TRUE(editor.Typing());
  Key(view, Qt::Key_X, "x");
  Key(view, Qt::Key_Escape);
  EXPECT_FALSE(editor.Typing());
  EXPECT_TRUE(form->isVisible());
  // Esc keeps what was typed: the mark stays as the last in the list with its text.
  EXPECT_EQ(form->Document.Marks()[form->Document.Marks().Count() - 1].Text, "x");
}

TEST_F(FormTest, MarksAreMovedReshapedAndDeletedWithSelectAndOffThemThePointerSelects) {
  const TBitmap picture = PatternBitmap(150, 100, 8);
  ShowWithCommands(picture);
  form->SetZoom(TZoom{2, 1}, TPoint{0, 0});
  TImage* view = form->ImageDraw;
  TMarkEditor& editor = form->MarkEditor;
  editor.SetTool(TTool::Rectangle);
  Drag(view, {10, 20}, {50, 60});
  editor.SetTool(TTool::Line);
  Drag(view, {80, 10}, {140, 40});
  editor.SetTool(TTool::Select);
  // A reference to the live list, so each check below sees the marks as the last event left them.
  const TMarkList& marks = form->Document.Marks();

  // {10, 40} is on the rectangle's left edge, while {30, 40} is in its empty middle and does not
  // count as the mark.
  Mouse(view, QEvent::MouseMove, TPoint{10, 40}, Qt::NoButton);
  EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor) << "over a mark";
  Mouse(view, QEvent::MouseMove, TPoint{30, 40}, Qt::NoButton);
  EXPECT_NE(view->cursor().shape(), Qt::SizeAllCursor) << "inside the outline, off the mark";

  Drag(view, {10, 40}, {15, 47});
  EXPECT_EQ(editor.Selected(), 0);
  // The drag moves by 5 and 7, taking the corners to {15, 27} and {55, 67}. PointsBox has an
  // exclusive right and bottom, hence 56 and 68.
  EXPECT_EQ(PointsBox(marks[0]), Rect(15, 27, 56, 68)) << "moved";
  // The moved mark is still selected, so a press on its corner pixel reshapes it instead of moving
  // it.
  Drag(view, {55, 67}, {80, 70});
  EXPECT_EQ(PointsBox(marks[0]), Rect(15, 27, 81, 71)) << "its bottom-right corner dragged";
  // The middle of the line from {80, 10} to {140, 40}. It is picked first so that the next press,
  // on its end, finds a handle.
  Click(view, {110, 25});
  ASSERT_EQ(editor.Selected(), 1) << "a click on the line picks it";
  Drag(view, {140, 40}, {120, 90});
  EXPECT_EQ(marks[1].Points, (Points{{80, 10}, {120, 90}})) << "the line's end dragged";
  EXPECT_FALSE(form->Document.HasSelection());

  Key(view, Qt::Key_Delete);
  ASSERT_EQ(marks.Count(), 1);
  EXPECT_EQ(marks[0].Kind, TMarkKind::Rectangle);
  EXPECT_EQ(editor.Selected(), -1);

  // Off every mark the pointer marks the picture's selection, as without marks.
  Drag(view, {100, 60}, {130, 90});
  // The release point is the selection's exclusive right and bottom, unlike a mark, whose points
  // both belong to it.
  EXPECT_EQ(form->Document.Selection(), Rect(100, 60, 130, 90));
  EXPECT_EQ(PointsBox(marks[0]), Rect(15, 27, 81, 71));
  EXPECT_TRUE(SamePixels(picture, Picture()));
}

TEST_F(FormTest, MarksUndoTakesBackTheLastMarkAndEscLetsGoOfAMarkThenTheSelection) {
  form->show();
  const TBitmap picture = PatternBitmap(100, 80, 9);
  ShowWithCommands(picture);
  TImage* view = form->ImageDraw;
  TMarkEditor& editor = form->MarkEditor;
  editor.SetTool(TTool::Rectangle);
  Drag(view, {10, 10}, {30, 30});
  editor.SetTool(TTool::Step);
  Click(view, {60, 40});
  const TMarkList& marks = form->Document.Marks();
  ASSERT_EQ(marks.Count(), 2);
  EXPECT_TRUE(form->Undo->Enabled());
  // With marks present, Undo removes the newest one, here the Step, and leaves the picture's
  // pixels alone.
  form->Undo->Click();
  ASSERT_EQ(marks.Count(), 1);
  EXPECT_EQ(marks[0].Kind, TMarkKind::Rectangle);

  // Undo while an empty text is typed drops that text alone.
  editor.SetTool(TTool::Text);
  Click(view, {50, 50});
  ASSERT_TRUE(editor.Typing());
  form->Undo->Click();
  EXPECT_FALSE(editor.Typing());
  // The empty text leaves no mark behind, and the rectangle before it is not taken along; that
  // takes the next Undo.
  EXPECT_EQ(marks.Count(), 1);
  form->Undo->Click();
  EXPECT_TRUE(marks.Empty());
  EXPECT_TRUE(SamePixels(picture, Picture())) << "taking marks back leaves the picture alone";

  // Esc: the selected mark first, then the picture's selection, then the window.
  editor.SetTool(TTool::Rectangle);
  Drag(view, {10, 10}, {30, 30});
  editor.SetTool(TTool::Select);
  form->Document.SetSelection(Rect(50, 50, 70, 70));
  Click(view, {10, 20});
  ASSERT_EQ(editor.Selected(), 0);
  // Set again after the click, so that a selected mark and a selection both stand before the first
  // Esc, whatever the click did to the earlier one.
  form->Document.SetSelection(Rect(50, 50, 70, 70));
  Key(view, Qt::Key_Escape);
  EXPECT_EQ(editor.Selected(), -1);
  EXPECT_TRUE(form->Document.HasSelection());
  // Each Esc undoes one level only: the first let go of the mark, this one drops the selection,
  // and the third closes the window.
  Key(view, Qt::Key_Escape);
  EXPECT_FALSE(form->Document.HasSelection());
  EXPECT_TRUE(form->isVisible());
  Key(view, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}
