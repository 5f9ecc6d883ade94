// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print on the run's printer, printing to a PDF file that pdftoppm draws back at 96 dots to
// the inch, where a picture printed at its own size shows one pixel for each of its pixels.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "codecs/PngCodec.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::SamePixels;
using testing_support::TempDir;

namespace {

// US Letter, half an inch it cannot print on all round: at 96 dots to the inch 816 x 1056 dots, a
// margin of 48.
const QPageLayout kLetter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                          QMarginsF(36, 36, 36, 36), QPageLayout::Point);

const uint32_t kQuarters[4] = {0xD02020, 0x20A040, 0x2040D0, 0x303030};

// Four quarters of four colours (red, green / blue, dark grey), so that a turned or mirrored print
// shows.
TBitmap Quarters(int32_t width, int32_t height) {
  TBitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t rgb = kQuarters[(y >= height / 2) * 2 + (x >= width / 2)];
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16);
    }
  return b;
}

uint32_t Rgb(const TBitmap& b, int32_t x, int32_t y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

struct Box {
  int32_t left, top, width, height;
};

// The smallest rectangle around every dot that is not white.
Box InkBounds(const TBitmap& page) {
  int32_t left = page.Width(), top = page.Height(), right = -1, bottom = -1;
  for (int32_t y = 0; y < page.Height(); ++y)
    for (int32_t x = 0; x < page.Width(); ++x)
      if (!Near(Rgb(page, x, y), 0xFFFFFF, 16)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return {left, top, right - left + 1, bottom - top + 1};
}

class PrintTest : public FormTest {
 protected:
  // The print dialogs answer OK: Print Setup after setup(printer), Print after naming the file.
  void Answer(std::function<void(QPrinter&)> setup = nullptr) {
    SetPrintDialogDriver([this, setup](const char* which, QPrinter& printer) {
      if (std::string(which) == "setup") {
        if (setup) setup(printer);
      } else {
        printer.setOutputFileName(QString::fromStdString(pdf));
      }
      return true;
    });
  }
  // The printed page, as pdftoppm draws it at 96 dots to the inch.
  TBitmap PrintedPage() {
    const std::string prefix = dir.File("page");
    const std::string command =
        "pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + prefix + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    TBitmap page;
    LoadPngFromFile(prefix + ".png", page);
    std::filesystem::remove(pdf);
    return page;
  }
  // The page is pageWidth x pageHeight dots, and the picture's quarters fill `where` on it.
  void ExpectPrinted(const char* what, int32_t pageWidth, int32_t pageHeight, Box where) {
    const TBitmap page = PrintedPage();
    ASSERT_EQ(page.Width(), pageWidth) << what;
    ASSERT_EQ(page.Height(), pageHeight) << what;
    const Box ink = InkBounds(page);
    EXPECT_NEAR(ink.left, where.left, 1) << what;
    EXPECT_NEAR(ink.top, where.top, 1) << what;
    EXPECT_NEAR(ink.width, where.width, 2) << what;
    EXPECT_NEAR(ink.height, where.height, 2) << what;
    for (int quarter = 0; quarter < 4; ++quarter) {
      const int32_t x = where.left + where.width / 4 + (quarter % 2) * where.width / 2;
      const int32_t y = where.top + where.height / 4 + (quarter / 2) * where.height / 2;
      EXPECT_TRUE(Near(Rgb(page, x, y), kQuarters[quarter], 24))
          << what << ": quarter " << quarter << " shows " << std::hex << Rgb(page, x, y);
    }
  }

  TempDir dir;
  const std::string pdf = dir.File("printed.pdf");
};

TEST_F(PrintTest, PrintToPdfHoldsThePicture) {
  struct Case {
    const char* what;
    int32_t width, height;
    int32_t pageWidth, pageHeight;
    Box where;
  } cases[] = {
      {"small and wide: its own size, centred on a turned page",
       120,
       80,
       1056,
       816,
       {468, 368, 120, 80}},
      {"small and tall: upright", 80, 120, 816, 1056, {368, 468, 80, 120}},
      {"huge and wide: its width fits", 3000, 1000, 1056, 816, {48, 248, 960, 320}},
      {"huge and tall: its height fits", 1000, 3000, 816, 1056, {248, 48, 320, 960}},
  };
  Answer([](QPrinter& printer) { printer.setPageLayout(kLetter); });
  form->PrintSetup->Click();
  for (const Case& c : cases) {
    const TBitmap picture = Quarters(c.width, c.height);
    ShowWithCommands(picture);
    form->Print->Click();
    ASSERT_TRUE(boxes.empty()) << c.what << ": " << boxes[0].text;
    EXPECT_TRUE(SamePixels(picture, Picture())) << c.what;
    ExpectPrinted(c.what, c.pageWidth, c.pageHeight, c.where);
  }
}

// The orientation turned in Print Setup holds for every print after it; another picture's shape
// does not turn it back.
TEST_F(PrintTest, TheOrientationChosenStaysForTheRun) {
  ShowWithCommands(Quarters(120, 80));
  Answer([](QPrinter& printer) {
    printer.setPageLayout(kLetter);
    printer.setPageOrientation(QPageLayout::Portrait);
  });
  // The wide picture showed the page turned; the user put it upright.
  form->PrintSetup->Click();
  for (int round = 0; round < 2; ++round) {
    form->Print->Click();
    ExpectPrinted("wide on the upright page chosen", 816, 1056, {348, 488, 120, 80});
  }
  Answer([](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); });
  form->PrintSetup->Click();
  ShowWithCommands(Quarters(80, 120));
  form->Print->Click();
  ExpectPrinted("tall on the turned page chosen", 1056, 816, {488, 348, 80, 120});
}

// A PDF file chosen once stays the printer's, in its folder, under the next picture's name; the
// dialog then offers that.
TEST_F(PrintTest, TheFilePrintedToFollowsThePicture) {
  ShowWithCommands(Quarters(40, 30));
  Answer();
  form->Print->Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::string offered;
  SetPrintDialogDriver([&](const char*, QPrinter& printer) {
    offered = printer.outputFileName().toStdString();
    return true;
  });
  form->Print->Click();
  EXPECT_EQ(offered, dir.File("screenshot.pdf"));
  EXPECT_TRUE(std::filesystem::exists(offered));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsOneErrorAndChangesNothing) {
  const TBitmap picture = Quarters(40, 30);
  ShowWithCommands(picture);
  const std::string file = dir.File("no-folder/printed.pdf");
  SetPrintDialogDriver([&](const char*, QPrinter& printer) {
    printer.setOutputFileName(QString::fromStdString(file));
    return true;
  });
  form->Print->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, TMessageKind::Error);
  EXPECT_EQ(boxes[0].text, "Cannot print to file " + file);
  EXPECT_TRUE(SamePixels(picture, Picture()));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Marks over the picture are printed drawn in, with the one snapshot Undo goes back to; a print
// given up in its dialog leaves them marks.
TEST_F(PrintTest, ThePrintHoldsTheMarks) {
  Answer([](QPrinter& printer) { printer.setPageLayout(kLetter); });
  form->PrintSetup->Click();
  const TBitmap picture = Quarters(120, 80);
  ShowWithCommands(picture);
  TMark solid;
  solid.Kind = TMarkKind::Solid;
  solid.Points = {{10, 10}, {49, 29}};
  solid.Color = RGBColor(0, 255, 0);
  form->Document.Marks().Add(solid);
  SetPrintDialogDriver([](const char*, QPrinter&) { return false; });
  form->Print->Click();
  EXPECT_EQ(form->Document.Marks().Count(), 1);

  Answer();
  form->Print->Click();
  ASSERT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_TRUE(form->Document.Marks().Empty());
  const TBitmap page = PrintedPage();
  ASSERT_EQ(page.Width(), 1056);
  const TPoint at{468, 368};  // the picture's corner on the turned page
  EXPECT_TRUE(Near(Rgb(page, at.X + 30, at.Y + 20), 0x00FF00, 24)) << "the mark";
  EXPECT_TRUE(Near(Rgb(page, at.X + 55, at.Y + 35), kQuarters[0], 24)) << "beside it";
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(picture, Picture()));
}

TEST_F(PrintTest, ACancelledPrintPrintsNothing) {
  ShowWithCommands(Quarters(40, 30));
  SetPrintDialogDriver([&](const char*, QPrinter& printer) {
    printer.setOutputFileName(QString::fromStdString(pdf));
    return false;
  });
  form->Print->Click();
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
