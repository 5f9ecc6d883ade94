#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Forms.h"
#include "capture/Region.h"
#include "codecs/BmpCodec.h"
#include "core/Canvas.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::PressHotKey;
using testing_support::RunQueued;
using testing_support::SamePixels;

namespace {

TBitmap Crop(const TBitmap& b, TRect r) {
  TBitmap out(r.Width(), r.Height());
  CopyRect(out, Rect(0, 0, r.Width(), r.Height()), b, r);
  return out;
}

// Runs the event loop until done() or for at most ms milliseconds; whether done() came true.
bool RunEventsUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  return done();
}

// Runs the event loop for ms milliseconds.
void RunEventsFor(int ms) {
  RunEventsUntil([] { return false; }, ms);
}

}  // namespace

TEST_F(FormTest, FullScreenCaptureShowsTheScreenLeavesThePanelsAndSaysWhereItIsKept) {
  form->show();
  form->StatusBar1->SetPanelText(1, " old.jpg 3 x 3");
  testing_support::TempDir dir;
  SaveBmpToFile(PatternBitmap(3, 3), dir.File("old.bmp"));
  form->Document.Open(dir.File("old.bmp"));
  form->MenuCaptureFullScreen->Click();
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 64);
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), 48);
  EXPECT_TRUE(form->Document.Path().empty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Save->Enabled());
  EXPECT_TRUE(form->Image->Enabled());
  // The picture's size and the file it is kept in (recent captures' tests look at the file).
  EXPECT_EQ(form->StatusBar1->PanelText(1), " old.jpg 3 x 3");
  // After the panels, once the view has painted, the file it is kept in (the recent captures'
  // tests look at the file).
  RunEventsUntil([&] { return !form->StatusBar1->MessageText().empty(); }, 5000);
  EXPECT_EQ(form->StatusBar1->MessageText().rfind("Kept in /tmp/", 0), 0u)
      << form->StatusBar1->MessageText();
  EXPECT_GE(FakeScreen().SyncCount, 1) << "the window must be off the screen before the grab";
}

// Two monitors side by side, the primary one on the right: Full Screen takes the primary
// monitor, All Screens the whole desktop.
TEST_F(FormTest, FullScreenTakesThePrimaryMonitorAndAllScreensTheDesktop) {
  FakeScreen().Screen = PatternBitmap(96, 40, 11);
  FakeScreen().Primary = Rect(32, 0, 96, 40);
  form->MenuCaptureFullScreen->Click();
  EXPECT_TRUE(SamePixels(Crop(FakeScreen().Screen, Rect(32, 0, 96, 40)), Picture()));
  EXPECT_EQ(form->MenuCaptureAllScreens->ShortCut(), 0) << "no hot key of its own";
  form->MenuCaptureAllScreens->Click();
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Save->Enabled());
  EXPECT_EQ(FakeScreen().GrabCount, 2);
}

// With Capture > Include Pointer checked, full-screen, all-screens and active-window captures show
// the pointer's picture with its hotspot where it points; unchecked, or where the screen cannot
// give the pointer, they show the screen alone.
TEST_F(FormTest, IncludePointerDrawsThePointerWhereItPoints) {
  FakeScreen().Screen = PatternBitmap(96, 40, 13);
  FakeScreen().Primary = Rect(32, 0, 96, 40);
  FakeScreen().Foreground = Rect(4, 6, 30, 20);
  // Two opaque pixels side by side, the right one pointing, at screen (10, 12): desktop (42, 12).
  TPointerImage pointer;
  pointer.Width = 2;
  pointer.Height = 1;
  pointer.Hotspot = {1, 0};
  pointer.Position = {10, 12};
  pointer.Pixels = {0xff102030, 0xff405060};
  FakeScreen().Pointer = pointer;
  struct Case {
    TMenuItem* item;
    TRect shows;  // the desktop's part the capture shows
  } cases[] = {{form->MenuCaptureFullScreen.get(), Rect(32, 0, 96, 40)},
               {form->MenuCaptureAllScreens.get(), Rect(0, 0, 96, 40)},
               {form->MenuCaptureActiveWindow.get(), Rect(36, 6, 62, 20)}};
  for (const bool include : {false, true}) {
    if (include) form->MenuIncludePointer->Click();
    ASSERT_EQ(form->MenuIncludePointer->Checked(), include);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.item->Caption() + (include ? " with the pointer" : ""));
      c.item->Click();
      TBitmap expected = Crop(FakeScreen().Screen, c.shows);
      if (include) {
        expected.SetPixel(41 - c.shows.Left, 12 - c.shows.Top, RGBColor(0x10, 0x20, 0x30));
        expected.SetPixel(42 - c.shows.Left, 12 - c.shows.Top, RGBColor(0x40, 0x50, 0x60));
      }
      EXPECT_TRUE(SamePixels(expected, Picture()));
    }
  }
  FakeScreen().PointerRefusal = "no pointer here";
  form->MenuCaptureFullScreen->Click();
  EXPECT_TRUE(SamePixels(Crop(FakeScreen().Screen, Rect(32, 0, 96, 40)), Picture()));
}

// The region overlay freezes the whole desktop: a rectangle across both monitors, left of the
// primary one, is exactly that part of the desktop. Its hint line is in the window's language.
TEST(RegionThroughTheWindow, ARegionAcrossMonitorsComesFromOneFrozenDesktop) {
  FakeScreen().Reset();
  FakeScreen().Screen = PatternBitmap(96, 40, 12);
  FakeScreen().Primary = Rect(32, 0, 96, 40);
  FakeScreen().Others = {Rect(0, 0, 32, 30)};
  CreatePictureObjects();
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  StartProgram();
  Form1->RegionHint = "<the hint as the language file has it>";
  Form1->MenuCaptureRegion->Click();
  ASSERT_TRUE(FormRegion->isVisible());
  EXPECT_EQ(FormRegion->Hint().toStdString(), Form1->RegionHint);
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, FormRegion->Image1Picture()));
  // Over the whole desktop in device pixels (screen coordinates start at the primary monitor).
  EXPECT_EQ(FakeScreen().PlacedAt, Rect(-32, 0, 64, 40));
  FormRegion->Image1MouseMove(5, 5);
  FormRegion->Image1Click();
  FormRegion->Image1MouseMove(50, 20);
  FormRegion->Image1Click();
  EXPECT_TRUE(
      SamePixels(Crop(FakeScreen().Screen, Rect(5, 5, 50, 20)), Form1->ImageDraw->Picture()));
  StopProgram();
  SetMessageBoxHook(nullptr);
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

// Where the desktop lets the user pick the window, the picture is the one picked, whatever its
// size, and the foreground rectangle is not asked; a refusal says so and keeps the picture.
TEST_F(FormTest, ActiveWindowThatTheUserPicks) {
  FakeScreen().PicksWindow = true;
  FakeScreen().Foreground = Rect(0, 0, 5, 5);
  FakeScreen().Picked = PatternBitmap(23, 17, 4);
  form->MenuCaptureActiveWindow->Click();
  EXPECT_TRUE(SamePixels(FakeScreen().Picked, Picture()));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(boxes.empty());

  FakeScreen().PickRefused = true;
  const TBitmap before = Picture();
  form->MenuCaptureActiveWindow->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot read the screen: the screenshot was refused.");
  EXPECT_TRUE(SamePixels(before, Picture()));
  EXPECT_TRUE(form->isVisible());
  // The gate is open again: the next capture runs.
  FakeScreen().PickRefused = false;
  FakeScreen().Picked = PatternBitmap(8, 9, 5);
  form->MenuCaptureActiveWindow->Click();
  EXPECT_TRUE(SamePixels(FakeScreen().Picked, Picture()));
}

// Off the screen already (minimised, or hidden), the window leaves nothing to wait for: every
// capture grabs at once.
TEST_F(FormTest, AWindowOffTheScreenIsGrabbedWithoutAPause) {
  form->show();
  FakeScreen().WindowOnScreen = false;
  form->HidingWait = {60000, 60000};  // a pause would outlast the test
  form->MenuCaptureFullScreen->Click();
  EXPECT_EQ(FakeScreen().LeavingWatches, 1);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  form->MenuCaptureActiveWindow->Click();
  EXPECT_EQ(FakeScreen().GrabCount, 2);
  EXPECT_TRUE(form->isVisible());
}

// On the screen, the window is grabbed only once the window system says it has left, and not
// before the least pause; a capture asked for meanwhile is dropped.
TEST_F(FormTest, AWindowOnTheScreenIsGrabbedOnceItHasLeft) {
  form->show();
  FakeScreen().WindowOnScreen = true;
  form->HidingWait = {30, 60000};
  form->MenuCaptureFullScreen->Click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(FakeScreen().GrabCount, 0);
  form->MenuCaptureAllScreens->Click();
  form->ApplicationEvents1Message(TCaptureKind::Region);
  EXPECT_EQ(FakeScreen().LeavingWatches, 1) << "captures asked for during the pause are dropped";
  RunEventsFor(100);  // past the least pause
  EXPECT_EQ(FakeScreen().GrabCount, 0) << "grabbed before the window had left the screen";
  FakeScreen().ReportWindowGone();
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);
}

// Gone at once, the window is still grabbed only after the least pause; never said to be gone,
// it is grabbed after the longest.
TEST_F(FormTest, TheLeastAndTheLongestPause) {
  form->show();
  FakeScreen().WindowOnScreen = true;
  form->HidingWait = {150, 60000};
  QElapsedTimer clock;
  clock.start();
  form->MenuCaptureFullScreen->Click();
  FakeScreen().ReportWindowGone();
  EXPECT_EQ(FakeScreen().GrabCount, 0);
  ASSERT_TRUE(RunEventsUntil([] { return FakeScreen().GrabCount == 1; }, 20000));
  EXPECT_GE(clock.elapsed(), 150);

  form->HidingWait = {10, 300};
  clock.restart();
  form->MenuCaptureAllScreens->Click();
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  ASSERT_TRUE(RunEventsUntil([] { return FakeScreen().GrabCount == 2; }, 20000));
  EXPECT_GE(clock.elapsed(), 300);
}

// A grab that fails after the pause brings the window back, says why, and opens the gate again.
TEST_F(FormTest, AGrabFailingAfterThePauseBringsTheWindowBack) {
  form->show();
  FakeScreen().WindowOnScreen = true;
  FakeScreen().PicksWindow = true;
  FakeScreen().PickRefused = true;
  form->HidingWait = {1, 60000};
  form->MenuCaptureActiveWindow->Click();
  FakeScreen().ReportWindowGone();
  ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }, 20000));
  EXPECT_EQ(boxes[0].text, "Cannot read the screen: the screenshot was refused.");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);
}

// Where the back end waits for what the screen shows (a desktop portal), the capture waits on the
// event loop: the program goes on, captures asked for meanwhile are dropped, and the answer comes
// as an event: an error brings the window back with its box, a picture is shown.
TEST_F(FormTest, ACaptureWaitsForTheScreenOnTheEventLoop) {
  form->show();
  FakeScreen().HoldFetch = true;
  const TBitmap before = Picture();
  form->MenuCaptureFullScreen->Click();
  ASSERT_TRUE(FakeScreen().FetchWaiting());
  EXPECT_FALSE(form->isVisible());
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  FakeScreen().Press(0);
  form->MenuCaptureRegion->Click();
  EXPECT_TRUE(RunEventsUntil([&] { return timerRan; }, 20000)) << "the event loop is held up";
  EXPECT_EQ(FakeScreen().FetchCount, 1) << "captures asked for meanwhile are dropped";
  EXPECT_EQ(FakeScreen().GrabCount, 0);
  EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Capturing);
  EXPECT_FALSE(form->isVisible());

  const std::string stuck = "Cannot read the screen: the desktop portal did not answer in time.";
  QTimer::singleShot(0, [&] { FakeScreen().AnswerFetch(stuck); });
  ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }, 20000));
  EXPECT_EQ(boxes[0].text, stuck);
  EXPECT_EQ(FakeScreen().GrabCount, 0);
  EXPECT_TRUE(SamePixels(before, Picture()));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);

  // The user picks the window, and the fetch is told so.
  FakeScreen().PicksWindow = true;
  FakeScreen().Picked = PatternBitmap(23, 17, 4);
  form->MenuCaptureActiveWindow->Click();
  ASSERT_TRUE(FakeScreen().FetchWaiting());
  EXPECT_TRUE(FakeScreen().FetchForPick);
  QTimer::singleShot(0, [] { FakeScreen().AnswerFetch({}); });
  ASSERT_TRUE(RunEventsUntil([] { return FakeScreen().GrabCount == 1; }, 20000));
  EXPECT_TRUE(SamePixels(FakeScreen().Picked, Picture()));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);
  EXPECT_EQ(boxes.size(), 1u);
}

// Chosen from the menu, Active Window takes the window that was in front before the main window;
// the hot key takes the one in front.
TEST_F(FormTest, ActiveWindowFromTheMenuTakesTheWindowBeforeOurs) {
  FakeScreen().OwnWindowInFront = true;
  FakeScreen().Foreground = Rect(0, 0, 30, 20);
  FakeScreen().PreviousForeground = Rect(10, 5, 50, 45);
  form->MenuCaptureActiveWindow->Click();
  EXPECT_TRUE(SamePixels(Crop(FakeScreen().Screen, Rect(10, 5, 50, 45)), Picture()));
  PressHotKey(1);
  EXPECT_TRUE(SamePixels(Crop(FakeScreen().Screen, Rect(0, 0, 30, 20)), Picture()));
}

TEST_F(FormTest, HotKeysRegisterInOrderAndTakenOnesAreReportedInOneBox) {
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(FakeScreen().Registered.size(), 3u);
  form->FormDestroy();
  EXPECT_TRUE(FakeScreen().Registered.empty());

  CreatePictureObjects();
  FakeScreen().Reset();
  FakeScreen().TakenKeys = {CtrlShift('F'), CtrlShift('R')};
  boxes.clear();
  form = std::make_unique<TForm1>();
  EXPECT_TRUE(boxes.empty()) << "the keys are taken only once the window is up";
  form->FormReady();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string expected =
      "HotKey Combination \"Ctrl + Shift + F\" is used by another program \n"
      "HotKey Combination \"Ctrl + Shift + R\" is used by another program \n";
  EXPECT_EQ(boxes[0].text, expected);
  EXPECT_EQ(boxes[0].caption, "Tolvane 1.0");
  // Ctrl+Shift+A still works.
  PressHotKey(1);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
}

TEST_F(FormTest, WithoutX11TheHotKeysAreReportedUnavailableOnce) {
  CreatePictureObjects();
  FakeScreen().Reset();
  FakeScreen().Available = false;
  boxes.clear();
  form = std::make_unique<TForm1>();
  form->FormReady();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Global hot keys are not available on this display.");
  EXPECT_TRUE(form->MenuCaptureFullScreen->Enabled());
}

TEST_F(FormTest, HotKeyDispatchByIdAndNotWhileAFileDialogIsOpen) {
  PressHotKey(0);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  // An id that names no capture does nothing.
  FakeScreen().RegisterHotKey(7, CtrlShift('Z'));
  PressHotKey(7);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  SetFileDialogDriver([](TFileDialog&) {
    FakeScreen().Press(0);
    return false;
  });
  form->Open->Click();
  RunQueued();
  EXPECT_EQ(FakeScreen().GrabCount, 1) << "hot keys do nothing while a file dialog runs";
}

// Requests from outside the window (hot keys, the session bus, the command line) that pile up
// while the program is busy run one capture, not one each.
TEST_F(FormTest, AFloodOfCaptureRequestsRunsOneCapture) {
  // Fifty presses handled in one go, as when they queued up behind a busy event loop.
  for (int i = 0; i < 50; ++i) FakeScreen().Press(0);
  RunQueued();
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  EXPECT_TRUE(form->isVisible());

  // Fifty more arrive while the next capture runs and are handled once it has ended: they are
  // dropped as if they had been seen during the capture.
  int bursts = 1;
  FakeScreen().DuringGrab = [&] {
    if (bursts-- <= 0) return;
    for (int i = 0; i < 50; ++i)
      QMetaObject::invokeMethod(
          form.get(), [] { FakeScreen().Press(0); }, Qt::QueuedConnection);
  };
  PressHotKey(0);
  EXPECT_EQ(FakeScreen().GrabCount, 2);
  // The gate is open again afterwards.
  PressHotKey(1);
  EXPECT_EQ(FakeScreen().GrabCount, 3);
  EXPECT_TRUE(form->isVisible());
}

TEST(RegionThroughTheWindow, TwoClicksGiveExactlyThatRectangleOfTheFrozenScreen) {
  FakeScreen().Reset();
  FakeScreen().Screen = PatternBitmap(64, 48, 5);
  CreatePictureObjects();
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  StartProgram();
  Form1->MenuCaptureRegion->Click();
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(FormRegion->isVisible());
  // Another capture while the overlay is up would grab the overlay itself: it is dropped.
  PressHotKey(0);
  Form1->MenuCaptureRegion->Click();
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  EXPECT_FALSE(Form1->isVisible());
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
  // Once the overlay is given up, captures run again.
  const int grabs = FakeScreen().GrabCount;
  PressHotKey(0);
  EXPECT_EQ(FakeScreen().GrabCount, grabs + 1);
  DestroyApplicationForms();
  SetMessageBoxHook(nullptr);
}

// A hot key pressed while the start-up box about taken keys is up must not run a capture: not
// every form may exist yet, and the window is not ready.
TEST(StartUp, HotKeysPressedDuringTheStartUpBoxAreDropped) {
  FakeScreen().Reset();
  FakeScreen().Screen = PatternBitmap(64, 48, 5);
  FakeScreen().TakenKeys = {CtrlShift('F')};
  CreatePictureObjects();
  int boxes = 0;
  SetMessageBoxHook([&](TMessageKind, const std::string&, const std::string&) {
    ++boxes;
    FakeScreen().Press(2);
    FakeScreen().Press(1);
  });
  StartProgram();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(FakeScreen().GrabCount, 0);
  EXPECT_FALSE(FormRegion->isVisible());
  // After the box the keys work.
  PressHotKey(1);
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  StopProgram();
  SetMessageBoxHook(nullptr);
}

// Shut-down gives the hot keys back before the settings are written: a key pressed while the box
// about an unwritable settings file is up runs nothing and brings no window back.
TEST(ShutDown, HotKeysAreGoneBeforeTheSettingsAreWritten) {
  namespace fs = std::filesystem;
  FakeScreen().Reset();
  FakeScreen().Screen = PatternBitmap(64, 48, 5);
  CreatePictureObjects();
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  const std::string settings = TForm1::SettingsPath();
  fs::remove_all(settings);
  fs::create_directory(settings);  // no file can be written there
  StartProgram();
  Form1->close();
  std::vector<std::string> texts;
  bool shownDuringBox = false;
  SetMessageBoxHook([&](TMessageKind, const std::string&, const std::string& text) {
    texts.push_back(text);
    FakeScreen().Press(0);
    shownDuringBox = Form1->isVisible();
  });
  StopProgram();
  fs::remove_all(settings);
  SetMessageBoxHook(nullptr);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Unable to write to " + settings);
  EXPECT_EQ(FakeScreen().GrabCount, 0);
  EXPECT_FALSE(shownDuringBox);
  EXPECT_TRUE(FakeScreen().Registered.empty());
}
