// SPDX-License-Identifier: GPL-3.0-or-later
// The recent captures through the main window: each shown capture kept, the status bar saying
// where, and File > Recent Captures opening one as File > Open does.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codecs/PngCodec.h"
#include "marks/MarkDrawing.h"
#include "recent/RecentCaptures.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::SamePixels;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// The user's home in a folder of the test's own, with no XDG state folder set: the captures go to
// ~/.local/state/tolvane/captures there.
class RecentCapturesTest : public FormTest {
 protected:
  void SetUp() override {
    home.emplace("HOME", dir.Path().string());
    state.emplace("XDG_STATE_HOME", "");
    FormTest::SetUp();
  }
  void TearDown() override {
    FormTest::TearDown();
    state.reset();
    home.reset();
  }
  std::string Folder() const { return dir.File(".local/state/tolvane/captures"); }
  // Captures the fake screen showing `screen`, and waits until the capture is written.
  void CaptureShowing(const TBitmap& screen) {
    FakeScreen().Screen = screen;
    form->MenuCaptureFullScreen->Click();
    form->Keeper->WaitIdle();
  }
  // Runs the event loop until the view has painted the capture (or the longest wait is over) and
  // the status bar's line has come.
  void WaitForTheKeptLine() {
    QElapsedTimer waited;
    waited.start();
    while (!form->KeptLinePath.empty() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(form->KeptLinePath.empty()) << "the line never came";
  }
  // The submenu as it opens.
  std::vector<std::unique_ptr<TMenuItem>>& OpenRecentMenu() {
    emit form->MenuRecentCaptures->Submenu()->aboutToShow();
    return form->RecentCaptureItems;
  }

  TempDir dir;
  std::optional<ScopedEnv> home, state;
};

TEST_F(RecentCapturesTest, EachCaptureIsKeptAndTheStatusBarSaysWhereUntilSaved) {
  const TBitmap screen = PatternBitmap(64, 48, 3);
  CaptureShowing(screen);
  const std::vector<TRecentCapture> kept = ListRecentCaptures(Folder());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFileBytes(kept[0].path), EncodePng(screen));
  const std::string name = std::filesystem::path(kept[0].path).filename();
  WaitForTheKeptLine();
  EXPECT_EQ(form->StatusBar1->MessageText(), "Kept in ~/.local/state/tolvane/captures/" + name);

  const std::string saved = dir.File("saved.png");
  SetFileDialogDriver([&](TFileDialog& dialog) {
    dialog.FileName = saved;
    return true;
  });
  form->SaveAs->Click();
  EXPECT_EQ(ReadFileBytes(saved), EncodePng(screen));
  EXPECT_EQ(form->StatusBar1->MessageText(), "");
}

// The writer waits for the window's paint; another copy of the program that takes the name given
// out meanwhile moves the capture to the next counter, and the status bar follows it there.
TEST_F(RecentCapturesTest, TheStatusBarNamesTheFileWrittenWhenTheNameWasTaken) {
  const TBitmap screen = PatternBitmap(64, 48, 5);
  FakeScreen().Screen = screen;
  form->MenuCaptureFullScreen->Click();
  const std::string prefix = "Kept in ~/.local/state/tolvane/captures/";
  const std::string given = std::filesystem::path(form->KeptLinePath).filename();
  ASSERT_EQ(given.substr(given.size() - 4), ".png");
  EXPECT_TRUE(ListRecentCaptures(Folder()).empty()) << "nothing written before the paint";
  std::filesystem::create_directories(Folder());
  WriteFileBytes(Folder() + "/" + given, "another copy's");
  WaitForTheKeptLine();
  form->Keeper->WaitIdle();
  QCoreApplication::sendPostedEvents();
  const std::string moved = given.substr(0, given.size() - 4) + "_2.png";
  EXPECT_EQ(form->StatusBar1->MessageText(), prefix + moved);
  EXPECT_EQ(ReadFileBytes(Folder() + "/" + moved), EncodePng(screen));
  EXPECT_EQ(ReadFileBytes(Folder() + "/" + given), "another copy's");
}

// The line comes a frame after the capture; until then no older capture's line is left, and a
// picture opened meanwhile gets none.
TEST_F(RecentCapturesTest, TheLineComesAfterThePaintAndNeverForAPictureOpenedBefore) {
  CaptureShowing(PatternBitmap(64, 48, 3));
  WaitForTheKeptLine();
  ASSERT_NE(form->StatusBar1->MessageText(), "");
  FakeScreen().Screen = PatternBitmap(64, 48, 4);
  form->MenuCaptureFullScreen->Click();
  EXPECT_EQ(form->StatusBar1->MessageText(), "") << "the older capture's file is not this one";
  EXPECT_NE(form->KeptLinePath, "");
  const std::string other = dir.File("other.png");
  WriteFileBytes(other, EncodePng(PatternBitmap(8, 8, 1)));
  form->OpenPictureFile(other);
  form->CapturePainted();
  EXPECT_EQ(form->StatusBar1->MessageText(), "");
  form->Keeper->WaitIdle();
  EXPECT_EQ(ListRecentCaptures(Folder()).size(), 2u) << "the capture is kept all the same";
}

TEST_F(RecentCapturesTest, TheMenuListsThemNewestFirstAndOpensOneAsOpenDoes) {
  EXPECT_EQ(form->MenuRecentCaptures->Enabled(), true);
  {
    auto& items = OpenRecentMenu();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Caption(), "No recent captures");
    EXPECT_FALSE(items[0]->Enabled());
  }
  const TBitmap older = PatternBitmap(64, 48, 1), newer = PatternBitmap(40, 30, 2);
  CaptureShowing(older);
  CaptureShowing(newer);
  const std::vector<TRecentCapture> kept = ListRecentCaptures(Folder());
  ASSERT_EQ(kept.size(), 2u);
  auto& items = OpenRecentMenu();
  ASSERT_EQ(items.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->Caption(), "&" + std::to_string(i + 1) + "  " + RecentCaptureText(kept[i]));
    EXPECT_FALSE(items[i]->Native()->icon().isNull()) << "a thumbnail";
  }

  // The older capture, over a picture drawn on: it becomes the picture and Undo's snapshot, as
  // an opened file does.
  form->InvertColorClick();
  items[1]->Click();
  EXPECT_TRUE(SamePixels(older, Picture()));
  EXPECT_TRUE(SamePixels(older, form->Document.Snapshot()));
  EXPECT_EQ(form->Document.Path(), kept[1].path);
  EXPECT_EQ(form->StatusBar1->PanelText(1),
            " " + std::filesystem::path(kept[1].path).filename().string() + " 64 x 48");
  EXPECT_EQ(form->StatusBar1->MessageText(), "") << "an opened file is kept where it is";
  EXPECT_TRUE(boxes.empty());
}

// A capture removed after the menu was filled: Open's error box, and the picture stays.
TEST_F(RecentCapturesTest, AnEntryWhoseFileIsGoneShowsOpensErrorBox) {
  const TBitmap screen = PatternBitmap(64, 48, 4);
  CaptureShowing(screen);
  auto& items = OpenRecentMenu();
  ASSERT_EQ(items.size(), 1u);
  const std::string path = ListRecentCaptures(Folder()).at(0).path;
  std::filesystem::remove(path);
  items[0]->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot open file " + path + ": No such file or directory");
  EXPECT_TRUE(SamePixels(screen, Picture()));
  EXPECT_TRUE(form->Document.Path().empty());
}

// A marked picture that goes, however it goes, is kept as a capture of its own with its marks
// drawn in, written by the keeper as a capture is; the capture it came from stays as it was.
TEST_F(RecentCapturesTest, AMarkedPictureThatGoesIsKeptWithItsMarksDrawnIn) {
  const std::string file = dir.File("other.png");
  SavePngToFile(PatternBitmap(20, 10, 5), file);
  const struct {
    const char* name;
    std::function<void()> replace;
    size_t captures;  // the captures a replacement adds of its own
  } cases[] = {
      {"open", [&] { form->OpenPictureFile(file); }, 0},
      {"dropped data",
       [&] { form->OpenPictureData(EncodePng(PatternBitmap(5, 5)), TPictureType::Png); }, 0},
      {"a capture", [&] { form->MenuCaptureFullScreen->Click(); }, 1},
      {"paste as new",
       [&] {
         auto* data = new QMimeData;
         data->setData("image/png", QByteArray::fromStdString(EncodePng(PatternBitmap(6, 6))));
         QGuiApplication::clipboard()->setMimeData(data);
         form->MenuPasteAsNewClick();
       },
       0},
      {"recent captures",
       [&] {
         auto& items = OpenRecentMenu();
         ASSERT_FALSE(items.empty());
         items.back()->Click();
       },
       0},
      {"the window closes", [&] { form->FormDestroy(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TBitmap screen = PatternBitmap(64, 48, 3);
    CaptureShowing(screen);
    const size_t before = ListRecentCaptures(Folder()).size();
    TMark solid, line;
    solid.Kind = TMarkKind::Solid;
    solid.Points = {{4, 4}, {30, 20}};
    solid.Color = clBlack;
    line.Kind = TMarkKind::Line;
    line.Points = {{2, 40}, {60, 40}};
    form->Document.Marks().Add(solid);
    form->Document.Marks().Add(line);
    TBitmap marked(form->Document.Picture());
    DrawMarks(marked, form->Document.Marks(), form->Document.MarkPainter);
    ASSERT_FALSE(SamePixels(marked, screen));

    c.replace();
    form->Keeper->WaitIdle();
    EXPECT_TRUE(form->Document.Marks().Empty());
    const std::vector<TRecentCapture> kept = ListRecentCaptures(Folder());
    ASSERT_EQ(kept.size(), before + 1 + c.captures);
    // Newest first: the marked picture went before the capture that replaced it.
    EXPECT_EQ(ReadFileBytes(kept[c.captures].path), EncodePng(marked));
    EXPECT_EQ(ReadFileBytes(kept[c.captures + 1].path), EncodePng(screen));
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
