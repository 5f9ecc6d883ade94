// SPDX-License-Identifier: GPL-3.0-or-later
// The view's zoom in the main window: run as it is and again with the toolkit scaling windows
// twice (tests/CMakeLists.txt). The pointer, the selection and the status bar stay in picture
// pixels at every zoom; the picture itself never changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// A point of the control given in its device pixels, in its units.
QPointF Units(QWidget* w, double x, double y) {
  const qreal s = w->devicePixelRatioF();
  return QPointF((x + 0.5) / s, (y + 0.5) / s);
}

void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

// A press at from (device pixels of the control), a move half-way and to to, the release there.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonPress, Units(w, from.x(), from.y()), Qt::LeftButton, modifiers);
  const QPoint half = (from + to) / 2;
  Mouse(w, QEvent::MouseMove, Units(w, half.x(), half.y()), Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseMove, Units(w, to.x(), to.y()), Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseButtonRelease, Units(w, to.x(), to.y()), Qt::NoButton, modifiers);
}

void Wheel(QWidget* w, QPointF at, int delta, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

}  // namespace

TEST_F(FormTest, EachZoomMapsThePointerToPicturePixelsAndShowsItsPercentage) {
  form->resize(900, 700);
  form->show();
  ShowWithCommands(PatternBitmap(600, 400, 2));
  TImage* view = form->ImageDraw;
  struct Case {
    TZoom zoom;
    const char* text;
    QPoint device;  // a device pixel of the control
    TPoint picture;
  } cases[] = {
      {{1, 8}, " 12.5%", {37, 20}, {296, 160}}, {{1, 3}, " 33%", {101, 60}, {303, 180}},
      {{2, 3}, " 67%", {101, 61}, {151, 91}},   {{1, 1}, " 100%", {101, 61}, {101, 61}},
      {{3, 2}, " 150%", {101, 61}, {67, 40}},   {{8, 1}, " 800%", {101, 61}, {12, 7}},
      {{32, 1}, " 3200%", {101, 95}, {3, 2}},
  };
  for (const Case& c : cases) {
    form->SetZoom(c.zoom, TPoint{});
    EXPECT_EQ(view->Zoom(), c.zoom);
    EXPECT_EQ(form->StatusBar1->PanelText(2), c.text);
    EXPECT_EQ(view->PicturePointOf(Units(view, c.device.x(), c.device.y())), c.picture) << c.text;
    Mouse(view, QEvent::MouseMove, Units(view, c.device.x(), c.device.y()), Qt::NoButton);
    EXPECT_EQ(form->StatusBar1->PanelText(0),
              "  X: " + std::to_string(c.picture.X) + "   Y: " + std::to_string(c.picture.Y));
    // The scroll ranges are the picture at the zoom, in device pixels; the picture's own size
    // stays.
    EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), DeviceOfPicture(c.zoom, 600)) << c.text;
    EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), DeviceOfPicture(c.zoom, 400)) << c.text;
    EXPECT_EQ(view->Width(), 600);
  }
}

TEST_F(FormTest, TheZoomedViewShowsSquaresAboveOneToOneAndAveragesBelow) {
  form->resize(900, 700);
  form->show();
  // Blocks of 4 x 4 pixels of one colour each, so that a quarter shows each block's colour.
  TBitmap picture(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      picture.SetPixel(x, y, RGBColor(uint8_t(x / 4 * 16), uint8_t(y / 4 * 20), 99));
  ShowWithCommands(picture);
  auto shown = [&] {
    return form->ImageDraw->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto at = [](const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return RGBColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
  };
  form->SetZoom(TZoom{8, 1}, TPoint{});
  QImage image = shown();
  ASSERT_GE(image.width(), 64 * 8);
  for (int y = 0; y < 48 * 8; y += 3)
    for (int x = 0; x < 64 * 8; x += 5)
      ASSERT_EQ(at(image, x, y), picture.Pixel(x / 8, y / 8)) << x << "," << y;
  form->SetZoom(TZoom{1, 4}, TPoint{});
  image = shown();
  ASSERT_GE(image.width(), 16);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(at(image, x, y), picture.Pixel(4 * x, 4 * y));
  EXPECT_TRUE(SamePixels(picture, Picture())) << "the zoom is the view's";
}

TEST_F(FormTest, TheSelectionStaysInPicturePixelsAndThePointerWorksItAtAnyZoom) {
  form->resize(900, 700);
  form->show();
  ShowWithCommands(PatternBitmap(120, 90, 3));
  TImage* view = form->ImageDraw;
  form->Document.SetSelection(Rect(10, 20, 50, 60));
  form->SetZoom(TZoom{4, 1}, TPoint{});
  EXPECT_EQ(form->Document.Selection(), Rect(10, 20, 50, 60)) << "a zoom moves no selection";
  struct Step {
    const char* name;
    TZoom zoom;
    QPoint from, to;  // device pixels of the control
    TRect selection;
  } steps[] = {
      // Handles keep their size on the screen: 3 device pixels from the corner grab it.
      {"bottom-right handle at 400 %", {4, 1}, {202, 242}, {282, 282}, Rect(10, 20, 70, 70)},
      {"move inside at 400 %", {4, 1}, {100, 120}, {140, 80}, Rect(20, 10, 80, 60)},
      {"left handle at 50 %", {1, 2}, {11, 17}, {5, 17}, Rect(10, 10, 80, 60)},
      {"mark at 150 %", {3, 2}, {135, 105}, {165, 120}, Rect(90, 70, 110, 80)},
      {"mark at 12.5 %", {1, 8}, {1, 1}, {6, 5}, Rect(8, 8, 48, 40)},
  };
  for (const Step& s : steps) {
    form->SetZoom(s.zoom, TPoint{});
    Drag(view, s.from, s.to);
    EXPECT_EQ(form->Document.Selection(), s.selection) << s.name;
  }
  // Shift with the arrows grows it by picture pixels, whatever the zoom.
  form->SetZoom(TZoom{8, 1}, TPoint{});
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  QApplication::sendEvent(form->ScrollBox1->viewport(), &right);
  EXPECT_EQ(form->Document.Selection(), Rect(8, 8, 49, 40));
  EXPECT_TRUE(SamePixels(PatternBitmap(120, 90, 3), Picture()));
}

TEST_F(FormTest, TheViewCommandsZoomByStepsAndActualSizeGoesBackToOneToOne) {
  form->resize(900, 700);
  form->show();
  EXPECT_FALSE(form->ZoomIn->Enabled()) << "nothing to zoom without a picture";
  const TBitmap picture = PatternBitmap(500, 300, 8);
  ShowWithCommands(picture);
  // Ctrl++ (and Ctrl+=), Ctrl+- and Ctrl+0.
  const QList<QKeySequence> in = form->ZoomIn->Native()->shortcuts();
  EXPECT_TRUE(in.contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
  EXPECT_TRUE(in.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
  EXPECT_EQ(form->ZoomOut->Native()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
  EXPECT_EQ(form->ActualSize->Native()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));

  form->ZoomIn->Click();
  form->ZoomIn->Click();
  EXPECT_EQ(form->ImageDraw->Zoom(), (TZoom{2, 1}));
  form->ZoomOut->Click();
  form->ZoomOut->Click();
  form->ZoomOut->Click();
  EXPECT_EQ(form->ImageDraw->Zoom(), (TZoom{2, 3}));
  EXPECT_EQ(form->StatusBar1->PanelText(2), " 67%");
  form->ActualSize->Click();
  EXPECT_EQ(form->ImageDraw->Zoom(), (TZoom{1, 1}));
  EXPECT_EQ(form->StatusBar1->PanelText(2), " 100%");
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 500);
  EXPECT_TRUE(SamePixels(picture, Picture()));
}

TEST_F(FormTest, CtrlWheelZoomsAboutThePointerAndThePlainWheelStillScrolls) {
  form->resize(900, 700);
  form->show();
  QApplication::processEvents();
  // Larger than the view, so that it scrolls at every zoom in.
  ShowWithCommands(PatternBitmap(1200, 900, 5));
  QWidget* viewport = form->ScrollBox1->viewport();
  TImage* view = form->ImageDraw;
  const qreal s = viewport->devicePixelRatioF();
  // The picture pixel under a point of the viewport.
  auto under = [&](QPointF at) { return view->PicturePointOf(view->mapFrom(viewport, at)); };
  // An even picture pixel spans two device pixels at 150 %, so that the view can be placed under
  // it in whole units at a scale of two as well.
  const QPointF pointer(300.5 / s, 202.5 / s);
  const TPoint before = under(pointer);
  EXPECT_EQ(before, (TPoint{300, 202}));
  for (int i = 0; i < 4; ++i) {
    Wheel(viewport, pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(under(pointer), before) << "at " << ZoomText(view->Zoom());
  }
  EXPECT_EQ(view->Zoom(), (TZoom{4, 1}));
  EXPECT_GT(form->ScrollBox1->HorzScrollBar().Position(), 0);
  Wheel(viewport, pointer, -120, Qt::ControlModifier);
  EXPECT_EQ(view->Zoom(), (TZoom{3, 1}));
  EXPECT_EQ(under(pointer), before);
  const int top = form->ScrollBox1->VertScrollBar().Position();
  Wheel(viewport, pointer, -120, Qt::NoModifier);
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Position(), top + 50);
  EXPECT_EQ(view->Zoom(), (TZoom{3, 1}));
}

TEST_F(FormTest, FitWindowShowsABigPictureWholeFollowsTheWindowAndKeepsToNewPictures) {
  form->resize(900, 700);
  form->show();
  QApplication::processEvents();
  const TBitmap big = PatternBitmap(3000, 2000, 6);
  ShowWithCommands(big);
  auto& horz = form->ScrollBox1->HorzScrollBar();
  auto& vert = form->ScrollBox1->VertScrollBar();
  auto fits = [&] {
    return horz.Range() <= horz.Room() && vert.Range() <= vert.Room() &&
           (horz.Range() == horz.Room() || vert.Range() == vert.Room());
  };
  form->FitWindow->Click();
  EXPECT_TRUE(form->FitWindow->Checked());
  EXPECT_TRUE(fits()) << horz.Range() << " in " << horz.Room() << ", " << vert.Range() << " in "
                      << vert.Room();
  EXPECT_EQ(horz.Visible(), horz.Room()) << "no scroll bar shows";
  const TZoom fitted = form->ImageDraw->Zoom();
  EXPECT_LT(fitted.num * 1, fitted.den) << "scaled down";

  form->resize(600, 500);
  QApplication::processEvents();
  EXPECT_TRUE(fits()) << "refitted to the smaller window";
  EXPECT_NE(form->ImageDraw->Zoom(), fitted);

  // A new picture is fitted too; a small one shows at 100 %.
  ShowWithCommands(PatternBitmap(2000, 3000, 1));
  EXPECT_TRUE(fits());
  ShowWithCommands(PatternBitmap(50, 40, 1));
  EXPECT_EQ(form->ImageDraw->Zoom(), (TZoom{1, 1}));

  // Another zoom ends the fit.
  form->ZoomIn->Click();
  EXPECT_FALSE(form->FitWindow->Checked());
  EXPECT_EQ(form->ImageDraw->Zoom(), (TZoom{3, 2}));
  form->resize(700, 600);
  QApplication::processEvents();
  EXPECT_EQ(form->ImageDraw->Zoom(), (TZoom{3, 2}));
  EXPECT_TRUE(SamePixels(PatternBitmap(50, 40, 1), Picture()));
}
