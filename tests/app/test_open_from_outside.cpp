// SPDX-License-Identifier: GPL-3.0-or-later
// A picture opened from outside the File menu: named on the command line, or dropped on the
// window (as a file or as picture data). Each goes File > Open's way, its error box included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Forms.h"
#include "capture/Region.h"
#include "codecs/BmpCodec.h"
#include "codecs/PngCodec.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::RunQueued;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// The whole program started as "tolvane [--capture KIND] FILE" would start it.
class CommandLineOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeScreen().Reset();
    FakeScreen().Screen = PatternBitmap(64, 48, 5);
    CreatePictureObjects();
    SetMessageBoxHook([this](TMessageKind, const std::string&, const std::string& text) {
      boxes.push_back(text);
    });
  }
  void TearDown() override {
    if (Form1) StopProgram();
    SetMessageBoxHook(nullptr);
    // The shut-down wrote the settings file beside the test program; the tests after start afresh.
    std::filesystem::remove(TForm1::SettingsPath());
  }
  // The picture commands can be used (Save, the Image menu).
  static bool PictureCommandsOn() { return Form1->Save->Enabled() && Form1->Image->Enabled(); }

  TempDir dir;
  std::vector<std::string> boxes;
};

TEST_F(CommandLineOpenTest, TheFileOpensAsFileOpenWould) {
  const TBitmap picture = PatternBitmap(30, 20, 3);
  const std::string file = dir.File("Shot.BMP");
  SaveBmpToFile(picture, file);
  StartProgram(nullptr, std::nullopt, file);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(SamePixels(picture, Form1->ImageDraw->Picture()));
  EXPECT_TRUE(SamePixels(picture, Form1->Document.Snapshot())) << "Undo right after Open";
  EXPECT_EQ(Form1->Document.Path(), file) << "Save writes back to the file";
  EXPECT_EQ(Form1->StatusBar1->PanelText(1), " Shot.BMP 30 x 20");
  EXPECT_TRUE(PictureCommandsOn());
}

TEST_F(CommandLineOpenTest, AFileThatCannotBeReadLeavesTheWindowEmptyAndSaysWhy) {
  WriteFileBytes(dir.File("damaged.png"), "not a PNG file");
  WriteFileBytes(dir.File("notes.txt"), "hello");
  std::filesystem::create_directory(dir.File("folder.png"));
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {dir.File("missing.jpg"),
       "Cannot open file " + dir.File("missing.jpg") + ": No such file or directory"},
      {dir.File("damaged.png"), "PNG image is not valid ("},
      {dir.File("notes.txt"), "Cannot open file " + dir.File("notes.txt") + " (only JPEG"},
      {dir.File("folder.png"), "Cannot open file " + dir.File("folder.png") + " (a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    boxes.clear();
    StartProgram(nullptr, std::nullopt, c.file);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(c.message, 0), 0u) << boxes[0];
    EXPECT_EQ(Form1->ImageDraw->Picture().Width(), 0);
    EXPECT_EQ(Form1->Document.Path(), "");
    EXPECT_EQ(Form1->StatusBar1->PanelText(1), "");
    EXPECT_FALSE(PictureCommandsOn());
    // The program goes on: File > Open's commands and the captures still work.
    EXPECT_EQ(Form1->CaptureGate().State(), TCaptureGate::TState::Ready);
    StopProgram();
  }
}

// With --capture the file opens first and the capture then takes its place: Undo brings the
// file's picture back.
TEST_F(CommandLineOpenTest, ACaptureAskedForWithTheFileComesAfterIt) {
  const TBitmap picture = PatternBitmap(30, 20, 3);
  const std::string file = dir.File("shot.bmp");
  SaveBmpToFile(picture, file);
  StartProgram(nullptr, TCaptureKind::Region, file);
  EXPECT_TRUE(SamePixels(picture, Form1->ImageDraw->Picture()));
  RunQueued();
  ASSERT_TRUE(FormRegion->isVisible());
  FormRegion->Image1MouseMove(4, 6);
  FormRegion->Image1Click();
  FormRegion->Image1MouseMove(20, 16);
  FormRegion->Image1Click();
  EXPECT_EQ(Form1->ImageDraw->Picture().Width(), 16);
  EXPECT_EQ(Form1->ImageDraw->Picture().Height(), 10);
  Form1->Undo->Click();
  EXPECT_TRUE(SamePixels(picture, Form1->ImageDraw->Picture()));
  EXPECT_TRUE(boxes.empty());
}

class DropTest : public FormTest {
 protected:
  // Drags data over the window: whether the window takes it.
  bool Accepts(const QMimeData& data) {
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(form.get(), &enter);
    QDragMoveEvent move(QPoint(60, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(form.get(), &move);
    EXPECT_EQ(enter.isAccepted(), move.isAccepted());
    return enter.isAccepted();
  }
  // Drags data over the window and drops it there, taken or not, and lets the window read it.
  // The toolkit delivers no drop the window refused; one is handed to the window straight, as a
  // drag source that ignores the answer would drop it.
  bool Drop(const QMimeData& data) {
    const bool accepted = Accepts(data);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    if (accepted)
      QApplication::sendEvent(form.get(), &drop);
    else
      static_cast<QObject*>(form.get())->event(&drop);
    RunQueued();
    return drop.isAccepted();
  }
  static std::unique_ptr<QMimeData> Files(std::initializer_list<QUrl> urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(QList<QUrl>(urls));
    return data;
  }
  static std::unique_ptr<QMimeData> Data(const char* format, const std::string& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(format, QByteArray::fromStdString(bytes));
    return data;
  }
  static QUrl Local(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
  }

  TempDir dir;
};

TEST_F(DropTest, APictureFileOpensAsFileOpenWould) {
  const TBitmap first = PatternBitmap(30, 20, 3), second = PatternBitmap(12, 9, 4);
  const std::string a = dir.File("a.bmp"), b = dir.File("b.png");
  SaveBmpToFile(first, a);
  SavePngToFile(second, b);
  // Only the first file counts.
  const auto both = Files({Local(a), Local(b)});
  EXPECT_TRUE(Accepts(*both));
  EXPECT_TRUE(Drop(*both));
  EXPECT_TRUE(SamePixels(first, Picture()));
  EXPECT_TRUE(SamePixels(first, form->Document.Snapshot()));
  EXPECT_EQ(form->Document.Path(), a);
  EXPECT_EQ(form->StatusBar1->PanelText(1), " a.bmp 30 x 20");
  EXPECT_TRUE(form->Save->Enabled());
  EXPECT_TRUE(boxes.empty());
}

// Picture data (from a browser, an image viewer) goes through the program's own readers, with
// Open's undo rule; the picture then comes from no file, so Save asks for a name.
TEST_F(DropTest, PictureDataBecomesThePictureFromNoFile) {
  const TBitmap picture = PatternBitmap(17, 11, 6);
  const struct {
    const char* format;
    std::string bytes;
  } cases[] = {
      {"image/png", EncodePng(picture)},
      {"image/bmp", EncodeBmp(picture)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ShowWithCommands(PatternBitmap(5, 5, 1));
    const auto data = Data(c.format, c.bytes);
    EXPECT_TRUE(Accepts(*data));
    EXPECT_TRUE(Drop(*data));
    EXPECT_TRUE(SamePixels(picture, Picture()));
    EXPECT_TRUE(SamePixels(picture, form->Document.Snapshot()));
    EXPECT_EQ(form->Document.Path(), "");
    EXPECT_EQ(form->StatusBar1->PanelText(1), " 17 x 11");
    EXPECT_TRUE(boxes.empty());
  }
}

// What Open cannot take is refused while it is dragged; dropped anyway, it gets Open's error box
// and changes nothing.
TEST_F(DropTest, WhatIsNoPictureIsRefusedAndDroppedAnywayNamedInTheErrorBox) {
  const TBitmap picture = PatternBitmap(8, 6, 2);
  const std::string good = dir.File("good.bmp");
  SaveBmpToFile(picture, good);
  const std::string notes = dir.File("notes.txt"), damaged = dir.File("damaged.jpg");
  WriteFileBytes(notes, "hello");
  WriteFileBytes(damaged, "not a JPEG file");
  auto text = std::make_unique<QMimeData>();
  text->setText("hello");
  const struct {
    std::unique_ptr<QMimeData> data;
    bool accepted;  // a damaged file of a picture type shows only once it is read
    std::string message;
  } cases[] = {
      {Files({Local(notes)}), false, "Cannot open file " + notes + " (only JPEG"},
      {Files({QUrl("https://example.org/a.png")}), false,
       "Cannot open file https://example.org/a.png (only JPEG"},
      {std::move(text), false, "Cannot open file text/plain (only JPEG"},
      {Files({Local(dir.File("gone.png"))}), true, "Cannot open file " + dir.File("gone.png")},
      {Files({Local(damaged)}), true, "JPEG error #53: Not a JPEG file"},
      {Data("image/png", "not a PNG file"), true, "PNG image is not valid ("},
  };
  ASSERT_TRUE(Drop(*Files({Local(good)})));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    boxes.clear();
    EXPECT_EQ(Accepts(*c.data), c.accepted);
    EXPECT_EQ(Drop(*c.data), c.accepted);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(c.message, 0), 0u) << boxes[0].text;
    EXPECT_TRUE(SamePixels(picture, Picture()));
    EXPECT_TRUE(SamePixels(picture, form->Document.Snapshot()));
    EXPECT_EQ(form->Document.Path(), good);
    EXPECT_EQ(form->StatusBar1->PanelText(1), " good.bmp 8 x 6");
  }
}

}  // namespace
