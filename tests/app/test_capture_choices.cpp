// SPDX-License-Identifier: GPL-3.0-or-later
// The Capture menu's choices every capture follows: Save Each Capture and the Delay.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <filesystem>

#include "codecs/PngCodec.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::PressHotKey;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

class CaptureChoicesTest : public FormTest {
 protected:
  // Runs the event loop until the capture under way has ended, for at most 10 s.
  bool CaptureEnds() {
    QElapsedTimer waited;
    waited.start();
    while (form->CaptureGate().State() != TCaptureGate::TState::Ready) {
      if (waited.elapsed() > 10000) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
  }
  TempDir dir;
};

// Each capture is written at once to a new file, under the pattern's name or, when that is taken,
// a numbered one; the file is the current file from then on (the status bar names it, Save writes
// it back without asking).
TEST_F(CaptureChoicesTest, SaveEachCaptureWritesEveryCaptureToANewFile) {
  form->SaveEachCaptureFolder = dir.File("made/for/shots");
  form->SaveEachCaptureName = "shot.png";
  form->MenuSaveEachCapture->Click();
  ASSERT_TRUE(form->MenuSaveEachCapture->Checked());
  const std::string first = dir.File("made/for/shots/shot.png");
  const std::string second = dir.File("made/for/shots/shot_2.png");
  for (auto [seed, path] : {std::pair{61u, first}, std::pair{62u, second}}) {
    FakeScreen().Screen = PatternBitmap(40, 30, seed);
    form->MenuCaptureFullScreen->Click();
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    TBitmap written;
    LoadPngFromFile(path, written);
    EXPECT_TRUE(SamePixels(FakeScreen().Screen, written)) << path;
    EXPECT_EQ(form->Document.Path(), path);
    EXPECT_EQ(form->StatusBar1->PanelText(1),
              " " + fs::path(path).filename().string() + " 40 x 30");
  }
  TBitmap back;
  LoadPngFromFile(first, back);
  EXPECT_TRUE(SamePixels(PatternBitmap(40, 30, 61), back))
      << "the second capture replaced the first";
  SetFileDialogDriver([](TFileDialog&) {
    ADD_FAILURE() << "Save asked for a name";
    return false;
  });
  form->InvertColor->Click();
  form->Save->Click();
  LoadPngFromFile(second, back);
  EXPECT_TRUE(SamePixels(Picture(), back));
  // Unchecked, a capture writes nothing and comes from no file.
  form->MenuSaveEachCapture->Click();
  form->MenuCaptureFullScreen->Click();
  EXPECT_TRUE(form->Document.Path().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("made/for/shots")), {}), 2);
}

// A capture that cannot be written shows one box saying why and stays in the window, from no
// file; nothing is left behind.
TEST_F(CaptureChoicesTest, SaveEachCaptureThatFailsKeepsTheCapture) {
  WriteFileBytes(dir.File("file"), "x");
  const struct {
    std::string folder, name, message;
  } cases[] = {
      {dir.File("file/shots"), "shot.png",
       "Cannot create folder " + dir.File("file/shots") + ": Not a directory"},
      {dir.File("shots"), "../shot.png", "The name pattern \"../shot.png\" makes no plain"},
      {dir.File("shots"), ".shot.png", "The name pattern \".shot.png\" makes no plain"},
      {dir.File("shots"), "shot.gif", "Cannot create file " + dir.File("shots/shot.gif") + " ("},
  };
  form->MenuSaveEachCapture->Click();
  uint32_t seed = 70;
  for (const auto& c : cases) {
    form->SaveEachCaptureFolder = c.folder;
    form->SaveEachCaptureName = c.name;
    FakeScreen().Screen = PatternBitmap(20, 10, ++seed);
    boxes.clear();
    form->MenuCaptureFullScreen->Click();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text.rfind(c.message, 0), 0u) << boxes[0].text;
    EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture())) << c.name;
    EXPECT_TRUE(form->Document.Path().empty()) << c.name;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);
  }
  EXPECT_FALSE(fs::exists(dir.File("shot.png")));
  EXPECT_TRUE(!fs::exists(dir.File("shots")) || fs::is_empty(dir.File("shots")));
}

// During the countdown the window is off the screen, the countdown in front and the capture under
// way, so that other requests are dropped; Esc gives it up and nothing is captured. Let run, it
// takes the screen once.
TEST_F(CaptureChoicesTest, DelayCountsDownAndEscGivesItUp) {
  const TBitmap before = PatternBitmap(8, 8, 3);
  ShowWithCommands(before);
  form->show();
  form->MenuDelay1->Click();
  ASSERT_EQ(form->CaptureDelay(), 1);
  for (bool giveUp : {true, false}) {
    FakeScreen().Screen = PatternBitmap(30, 20, giveUp ? 81 : 82);
    form->MenuCaptureFullScreen->Click();
    ASSERT_NE(form->Countdown, nullptr);
    EXPECT_TRUE(form->Countdown->isVisible());
    EXPECT_TRUE(form->Countdown->Running());
    EXPECT_EQ(form->Countdown->SecondsLeft(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Capturing);
    PressHotKey(1);  // dropped: a capture is under way
    EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Capturing);
    if (giveUp) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(form->Countdown, &esc);
      EXPECT_FALSE(form->Countdown->isVisible());
      EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);
      EXPECT_TRUE(form->isVisible());
      EXPECT_TRUE(SamePixels(before, Picture())) << "a given-up countdown captured";
      continue;
    }
    ASSERT_TRUE(CaptureEnds());
    EXPECT_FALSE(form->Countdown->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  }
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
}

// A hot key's capture waits as the menu's does; Cancel gives it up as Esc does.
TEST_F(CaptureChoicesTest, DelayAppliesToHotKeysAndCancelGivesItUp) {
  const TBitmap before = PatternBitmap(8, 8, 4);
  ShowWithCommands(before);
  form->MenuDelay3->Click();
  PressHotKey(0);
  ASSERT_NE(form->Countdown, nullptr);
  ASSERT_TRUE(form->Countdown->Running());
  EXPECT_EQ(form->Countdown->SecondsLeft(), 3);
  form->Countdown->Cancel();
  EXPECT_FALSE(form->Countdown->Running());
  EXPECT_EQ(form->CaptureGate().State(), TCaptureGate::TState::Ready);
  EXPECT_TRUE(SamePixels(before, Picture()));
}

}  // namespace
