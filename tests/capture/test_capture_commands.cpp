#include <gtest/gtest.h>

#include <QApplication>

#include "app/Forms.h"
#include "capture/Region.h"
#include "platform/Canvas.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

TBitmap Crop(const TBitmap& b, TRect r) {
  TBitmap out(r.Width(), r.Height());
  CopyRect(out, Rect(0, 0, r.Width(), r.Height()), b, r);
  return out;
}

}  // namespace

TEST_F(FormTest, FullScreenCaptureShowsTheScreenAndLeavesTheStatusBar) {
  form->show();
  form->StatusBar1->SetPanelText(1, " old.jpg 3 x 3");
  form->OpenPictureDialog1.FileName = "/tmp/old.jpg";
  form->MenuCaptureFullScreen->Click();
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 64);
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), 48);
  EXPECT_TRUE(form->OpenPictureDialog1.FileName.empty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Save->Enabled());
  EXPECT_TRUE(form->Image->Enabled());
  EXPECT_EQ(form->StatusBar1->PanelText(1), " old.jpg 3 x 3");
  EXPECT_GE(FakeScreen().SyncCount, 1) << "the window must be off the screen before the grab";
}

TEST_F(FormTest, ActiveWindowCaptureTakesTheForegroundRectangleOffScreenPartsBlack) {
  FakeScreen().Foreground = Rect(50, 40, 70, 52);  // reaches past the 64 x 48 screen
  form->MenuCaptureActiveWindow->Click();
  ASSERT_EQ(Picture().Width(), 20);
  ASSERT_EQ(Picture().Height(), 12);
  EXPECT_EQ(Picture().Pixel(0, 0), FakeScreen().Screen.Pixel(50, 40));
  EXPECT_EQ(Picture().Pixel(13, 7), FakeScreen().Screen.Pixel(63, 47));
  EXPECT_EQ(Picture().Pixel(14, 0), clBlack);
  EXPECT_EQ(Picture().Pixel(0, 8), clBlack);
  // No foreground window: the previous rectangle is used again.
  FakeScreen().HasForeground = false;
  FakeScreen().Screen = PatternBitmap(64, 48, 77);
  form->MenuCaptureActiveWindow->Click();
  EXPECT_EQ(Picture().Width(), 20);
  EXPECT_EQ(Picture().Pixel(0, 0), FakeScreen().Screen.Pixel(50, 40));
}

TEST_F(FormTest, HotKeysRegisterInOrderAndTakenOnesAreReportedInOneBox) {
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(FakeScreen().Registered.size(), 3u);
  form->FormDestroy();
  EXPECT_TRUE(FakeScreen().Registered.empty());

  CreatePictureObjects();
  FakeScreen().Reset();
  FakeScreen().TakenKeys = {'F', 'R'};
  boxes.clear();
  form = std::make_unique<TForm1>();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string expected =
      "HotKey Combination \"Ctrl + Shift + F\" is used by another program \n"
      "HotKey Combination \"Ctrl + Shift + R\" is used by another program \n";
  EXPECT_EQ(boxes[0].text, expected);
  EXPECT_EQ(boxes[0].caption, "Tolvane 1.0");
  EXPECT_EQ(
      std::string("HotKey Combination \"Ctrl + Shift + F\" is used by another program \n").size(),
      66u);
  // Ctrl+Shift+A still works.
  FakeScreen().Press(1);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
}

TEST_F(FormTest, WithoutX11TheHotKeysAreReportedUnavailableOnce) {
  CreatePictureObjects();
  FakeScreen().Reset();
  FakeScreen().Available = false;
  boxes.clear();
  form = std::make_unique<TForm1>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Global hot keys are not available on this display.");
  EXPECT_TRUE(form->MenuCaptureFullScreen->Enabled());
}

TEST_F(FormTest, HotKeyDispatchByIdAndNotWhileAFileDialogIsOpen) {
  FakeScreen().Press(0);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  form->ApplicationEvents1Message(7);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  SetFileDialogDriver([](TFileDialog&) {
    FakeScreen().Press(0);
    return false;
  });
  form->Open->Click();
  EXPECT_EQ(FakeScreen().GrabCount, 1) << "hot keys do nothing while a file dialog runs";
}

TEST(RegionThroughTheWindow, TwoClicksGiveExactlyThatRectangleOfTheFrozenScreen) {
  FakeScreen().Reset();
  FakeScreen().Screen = PatternBitmap(64, 48, 5);
  CreatePictureObjects();
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  CreateApplicationForms();
  Form1->show();
  Form1->MenuCaptureRegion->Click();
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(FormRegion->isVisible());
  FormRegion->Image1MouseMove(40, 30);
  FormRegion->Image1Click();
  FormRegion->Image1MouseMove(10, 5);
  FormRegion->Timer1Timer();
  FormRegion->Image1Click();
  EXPECT_FALSE(FormRegion->isVisible());
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(
      SamePixels(Crop(FakeScreen().Screen, Rect(10, 5, 40, 30)), Form1->ImageDraw->Picture()));

  // Esc leaves the working picture as it was.
  TBitmap before = Form1->ImageDraw->Picture();
  Form1->MenuCaptureRegion->Click();
  FormRegion->Image1MouseMove(3, 3);
  FormRegion->FormKeyDown(27);
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(SamePixels(before, Form1->ImageDraw->Picture()));
  DestroyApplicationForms();
  SetMessageBoxHook(nullptr);
}
