// SPDX-License-Identifier: GPL-3.0-or-later
// The selection in the main window: the pointer and the keys mark it, the view shows it, and the
// Image commands work inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/Canvas.h"
#include "pixels/Noise.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"
#include "widgets/SelectionDrag.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// Delivers the event before returning, so a check on the next line already sees its effect. A move
// carries no button of its own, while a press or release names the left one; buttons is the state
// after the event, which is why a release is sent with none held.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A press at from, a move half-way and to to, and the release there.
void Drag(QWidget* w, QPoint from, QPoint to) {
  // With from equal to to, both moves stay on the pressed pixel and the whole sequence amounts to
  // a plain click.
  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  Mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Sends the press alone, with no release, straight to w whichever widget has the focus.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(w, &event);
}

// Makes the expected picture without going through the form. r is half-open, so Rect(4, 3, 14, 18)
// gives 10 by 15 pixels.
TBitmap Crop(const TBitmap& b, const TRect& r) {
  TBitmap out(r.Width(), r.Height());
  CopyRect(out, Rect(0, 0, r.Width(), r.Height()), b, r);
  return out;
}

}  // namespace

TEST_F(FormTest, ThePointerMarksMovesAndResizesTheSelectionAndAClickOutsideClearsIt) {
  ShowWithCommands(PatternBitmap(120, 90, 3));
  TImage* view = form->ImageDraw;
  // Each step starts from the selection the step before it left, so the order matters and a new
  // step belongs at the end. "Move inside" shifts by (5, -5). The next one asks for (-20, 180)
  // from Rect(15, 15, 55, 55) and is held at the left and bottom edges with its 40 by 40 size
  // kept. The handle steps press exactly on a corner or an edge's middle, such as y 65 between 50
  // and 80.
  struct Step {
    const char* name;
    QPoint from, to;
    TRect selection;
  } steps[] = {
      {"mark", {10, 20}, {50, 60}, Rect(10, 20, 50, 60)},
      {"move inside", {30, 30}, {35, 25}, Rect(15, 15, 55, 55)},
      {"move stays in the picture", {20, 20}, {0, 200}, Rect(0, 50, 40, 90)},
      {"bottom-right handle", {40, 90}, {70, 80}, Rect(0, 50, 70, 80)},
      {"left edge's handle", {0, 65}, {20, 65}, Rect(20, 50, 70, 80)},
      {"top edge past the bottom", {45, 50}, {45, 85}, Rect(20, 80, 70, 85)},
      {"mark backwards", {100, 80}, {90, 5}, Rect(90, 5, 100, 80)},
      {"click outside", {5, 5}, {5, 5}, TRect{}},
  };
  for (const Step& s : steps) {
    Drag(view, s.from, s.to);
    EXPECT_EQ(form->Document.Selection(), s.selection) << s.name;
  }
  // A press with no move yet already drops the old selection; the status bar goes on telling the
  // pointer's picture pixel.
  form->Document.SetSelection(Rect(1, 1, 9, 9));
  Mouse(view, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton);
  EXPECT_FALSE(form->Document.HasSelection());
  Mouse(view, QEvent::MouseMove, {33, 44}, Qt::LeftButton);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "  X: 33   Y: 44");
  Mouse(view, QEvent::MouseButtonRelease, {33, 44}, Qt::NoButton);
  // The release point is the exclusive corner: 3 by 4 pixels are marked, not 4 by 5.
  EXPECT_EQ(form->Document.Selection(), Rect(30, 40, 33, 44));
  EXPECT_TRUE(SamePixels(PatternBitmap(120, 90, 3), Picture())) << "marking changes no pixel";
}

TEST_F(FormTest, TheViewShowsTheSelectionAsAnInvertingFrameWithHandlesAndLeavesThePictureAlone) {
  const TBitmap picture = PatternBitmap(40, 30, 4);
  ShowWithCommands(picture);
  const TRect s = Rect(10, 8, 31, 25);
  form->Document.SetSelection(s);
  const QImage shown = form->ImageDraw->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The comparison below needs one grabbed pixel for each picture pixel.
  ASSERT_EQ(shown.size(), QSize(40, 30));
  auto at = [&](int x, int y) {
    const QRgb c = shown.pixel(x, y);
    return RGBColor(qRed(c), qGreen(c), qBlue(c));
  };
  // The handles' places come from the program's own function, so this test checks how they are
  // drawn, not where they lie.
  auto inHandle = [&](int x, int y) {
    for (const TRect& h : TSelectionDrag::Handles(s))
      if (x >= h.Left && x < h.Right && y >= h.Top && y < h.Bottom) return true;
    return false;
  };
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // A pixel in both a handle and the frame is expected inverted once; inverting it twice would
      // bring back the picture's colour.
      const bool inverted = inHandle(x, y) || FocusRectInverts(s, x, y);
      const TColor p = picture.Pixel(x, y);
      // The XOR flips all three channels: 0x123456 becomes 0xEDCBA9. ASSERT stops at the first
      // wrong pixel instead of reporting up to 1200.
      ASSERT_EQ(at(x, y), inverted ? (p ^ 0xFFFFFF) : p) << x << "," << y;
    }
  EXPECT_TRUE(SamePixels(picture, Picture())) << "the frame is the view's";
}

TEST_F(FormTest, KeysSelectAllGrowTheSelectionAndEscClearsItBeforeItCloses) {
  ShowWithCommands(PatternBitmap(50, 40, 5));
  // The window has to be visible first, or the last check, that Esc hid it, would prove nothing.
  form->show();
  QApplication::processEvents();
  ASSERT_TRUE(form->SelectAll->Enabled());
  form->SelectAll->Click();
  EXPECT_EQ(form->Document.Selection(), Rect(0, 0, 50, 40));
  form->Document.SetSelection(Rect(5, 6, 10, 12));
  QWidget* focus = form->ScrollBox1->viewport();
  // Shift with an arrow moves only the right or bottom edge: two Rights take 10 to 12 and one Up
  // takes 12 to 11, while the corner (5, 6) stays.
  Key(focus, Qt::Key_Right, Qt::ShiftModifier);
  Key(focus, Qt::Key_Right, Qt::ShiftModifier);
  Key(focus, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(form->Document.Selection(), Rect(5, 6, 12, 11));
  Key(focus, Qt::Key_Down, Qt::ShiftModifier);
  Key(focus, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(form->Document.Selection(), Rect(5, 6, 11, 12));
  // The width is 6 here, so five presses bring it to 1 and the other five must change nothing.
  for (int i = 0; i < 10; ++i) Key(focus, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(form->Document.Selection(), Rect(5, 6, 6, 12)) << "at least one pixel stays";
  // 28 presses take the bottom from 12 to 40, the picture's height; the rest must have no effect.
  for (int i = 0; i < 60; ++i) Key(focus, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(form->Document.Selection(), Rect(5, 6, 6, 40)) << "the picture's edge holds";

  Key(focus, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(form->Document.HasSelection());
  EXPECT_TRUE(form->isVisible()) << "the first Esc only lets go of the selection";
  Key(focus, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, CutAndCropWaitForASelectionAndCropKeepsItsPixels) {
  const TBitmap picture = PatternBitmap(30, 20, 6);
  ShowWithCommands(picture);
  EXPECT_FALSE(form->Cut->Enabled());
  EXPECT_FALSE(form->CropToSelection->Enabled());
  form->Document.SetSelection(Rect(4, 3, 14, 18));
  EXPECT_TRUE(form->Cut->Enabled());
  EXPECT_TRUE(form->CropToSelection->Enabled());
  form->CropToSelection->Click();
  EXPECT_TRUE(SamePixels(Crop(picture, Rect(4, 3, 14, 18)), Picture()));
  EXPECT_EQ(form->ImageDraw->Width(), 10);
  // The scroll range has to follow the new height, 18 - 3 = 15.
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), 15);
  EXPECT_FALSE(form->Document.HasSelection());
  EXPECT_FALSE(form->Cut->Enabled());
  EXPECT_FALSE(form->CropToSelection->Enabled());
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(picture, Picture()));
}

// Each command on a selection: the outside keeps its bytes, the inside is what the same command
// makes of a picture of the selection alone.
TEST_F(FormTest, ImageCommandsOnASelectionDoWhatTheyDoOnTheCroppedPicture) {
  // The handlers are called directly on the form, not through their menu items.
  void (TForm1::*const handlers[])() = {
      &TForm1::RotateHorisontally1Click,
      &TForm1::RotateVertically1Click,
      &TForm1::MirrorX1Click,
      &TForm1::MirrorY1Click,
      &TForm1::MirrorXY1Click,
      &TForm1::RemoveColorClick,
      &TForm1::BlackWhiteClick,
      &TForm1::InvertColorClick,
      &TForm1::ExtraColorClick,
      &TForm1::RedMaskClick,
      &TForm1::GreenMaskClick,
      &TForm1::BlueMaskClick,
      &TForm1::AddBrightnessClick,
      &TForm1::AddDarknessClick,
      &TForm1::Blur1Click,
      &TForm1::Sharpen1Click,
      &TForm1::Pixelize1Click,
      &TForm1::AddNoiseClick,
  };
  // Odd sizes and a selection off the picture's grid of 8, for Pixelize and the halves.
  const TBitmap picture = PatternBitmap(37, 29, 7);
  // The selection is 27 by 21 and starts at (5, 3), neither a multiple of 8. Matching the cropped
  // run means blocks are counted from the selection's corner, and that filters such as Blur take
  // nothing from outside it.
  const TRect s = Rect(5, 3, 32, 24);
  // A reference, so assigning to it later rewinds the program's own generator.
  auto& random = static_cast<LcgRandom&>(ProgramRandom());
  for (size_t i = 0; i < std::size(handlers); ++i) {
    // The first run, on the selection's pixels as a whole picture, gives the expected result.
    ShowWithCommands(Crop(picture, s));
    // Add Noise draws the same numbers in both runs.
    const LcgRandom before = random;
    (form.get()->*handlers[i])();
    const TBitmap expected = Picture();

    ShowWithCommands(picture);
    form->Document.SetSelection(s);
    random = before;
    (form.get()->*handlers[i])();
    EXPECT_EQ(form->Document.Selection(), s) << i;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const bool inside = x >= s.Left && x < s.Right && y >= s.Top && y < s.Bottom;
        // The picture's pixel (5, 3) corresponds to (0, 0) of the cropped result.
        ASSERT_EQ(Picture().Pixel(x, y),
                  inside ? expected.Pixel(x - s.Left, y - s.Top) : picture.Pixel(x, y))
            << "command " << i << " at " << x << "," << y;
      }
    // The next round's first run must work on its whole picture, with no selection left over.
    form->Document.ClearSelection();
  }
}

TEST_F(FormTest, TurnsAndResizeWorkOnTheWholePictureAndClearTheSelection) {
  const TBitmap picture = PatternBitmap(12, 8, 8);
  ShowWithCommands(picture);
  form->Document.SetSelection(Rect(2, 2, 6, 6));
  form->Rotate90CW1Click();
  EXPECT_EQ(Picture().Width(), 8);
  EXPECT_FALSE(form->Document.HasSelection());
  EXPECT_FALSE(form->CropToSelection->Enabled());
  // The turn cleared the first selection, so a new one is needed for the resize to have something
  // to clear.
  form->Document.SetSelection(Rect(1, 1, 3, 3));
  form->ResizePicture(24, 16, false);
  EXPECT_EQ(Picture().Width(), 24);
  EXPECT_FALSE(form->Document.HasSelection());
}
