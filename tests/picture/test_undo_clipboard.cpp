/*
 * These tests click the form's commands and compare the resulting picture with one computed in the
 * test. A picture gets in through the Open command (OpenFile) or through ShowWithCommands, then
 * commands run, and Picture() tells what the form holds. The undo tests pin down which steps
 * replace the snapshot that Undo returns to. The clipboard tests exchange images with Qt's
 * clipboard and steer Copy and Cut by setting ClipboardRect beforehand.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "codecs/BmpCodec.h"
#include "core/Canvas.h"
#include "core/MessageTexts.h"
#include "localisation/Language.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;

namespace {

class UndoTest : public FormTest {
 protected:
  // Opens a picture file through the Open command.
  TBitmap OpenFile(const std::string& name, uint32_t seed) {
    TBitmap picture = PatternBitmap(6, 4, seed);
    std::string path = dir.File(name);
    SaveBmpToFile(picture, path);
    // The driver has to be installed before the click, because it answers the file dialog that
    // Open brings up. It captures the path by value, so it stays valid after this function has
    // returned.
    SetFileDialogDriver([path](TFileDialog& d) {
      d.FileName = path;
      return true;
    });
    form->Open->Click();
    return picture;
  }
  // XOR with 0xFFFFFF turns each channel v into 255 - v, for example 0x102030 into 0xEFDFCF, so
  // the expected picture doesn't depend on the command being tested.
  TBitmap Inverted(const TBitmap& b) {
    TBitmap out = b;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, out.Pixel(x, y) ^ 0xFFFFFF);
    return out;
  }
  TempDir dir;
};

}  // namespace

TEST_F(UndoTest, FirstCaptureThenUndoShowsTheEmptyPicture) {
  form->MenuCaptureFullScreen->Click();
  EXPECT_TRUE(SamePixels(FakeScreen().Screen, Picture()));
  form->Undo->Click();
  // Nothing was shown before the first capture, so its snapshot is a picture of size 0 x 0, and
  // the scroll ranges must shrink with it.
  EXPECT_EQ(form->ImageDraw->Width(), 0);
  EXPECT_EQ(form->ImageDraw->Height(), 0);
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 0);
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), 0);
}

TEST_F(UndoTest, UndoAfterACommandBringsBackTheOpenedPictureAndRepeatsHarmlessly) {
  TBitmap opened = OpenFile("a.bmp", 3);
  form->InvertColor->Click();
  EXPECT_TRUE(SamePixels(Inverted(opened), Picture()));
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(opened, Picture()));
  // Undo is no toggle: a second one shows the snapshot again and doesn't bring the inverted
  // picture back.
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(opened, Picture()));
}

TEST_F(UndoTest, SaveReplacesTheSnapshot) {
  TBitmap opened = OpenFile("b.bmp", 4);
  form->InvertColor->Click();
  // Saving makes the inverted picture the new snapshot, so the Undo below can no longer reach the
  // picture as it was opened.
  form->Save->Click();
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(Inverted(opened), Picture()));
}

TEST_F(UndoTest, ACaptureAfterOpenKeepsTheOpenedPictureForUndo) {
  TBitmap opened = OpenFile("c.bmp", 5);
  form->MenuCaptureFullScreen->Click();
  // A capture belongs to no file, so the document's path is cleared, although Undo can still bring
  // back the pixels of c.bmp.
  EXPECT_TRUE(form->Document.Path().empty());
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(opened, Picture()));
}

TEST_F(UndoTest, TwoCapturesInARowKeepWhatCameBeforeTheFirst) {
  TBitmap opened = OpenFile("d.bmp", 6);
  form->MenuCaptureFullScreen->Click();
  // The screen is changed between the captures. If the second capture took a new snapshot, Undo
  // would show the first capture instead of d.bmp.
  FakeScreen().Screen = PatternBitmap(64, 48, 99);
  form->MenuCaptureFullScreen->Click();
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(opened, Picture()));
  // Undo leaves the status bar and the command states alone.
  EXPECT_EQ(form->StatusBar1->PanelText(1), " d.bmp 6 x 4");
}

TEST_F(UndoTest, CopyWithoutAMarkedRectangleTakesTheWholePicture) {
  const TBitmap picture = PatternBitmap(8, 6, 12);
  ShowWithCommands(picture);
  // An empty rectangle means that nothing is marked, and Copy then falls back to all 8 x 6 pixels.
  ClipboardRect = Rect(0, 0, 0, 0);
  ASSERT_TRUE(form->Copy->Enabled());
  form->ACopyExecute();
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.width(), 8);
  ASSERT_EQ(copied.height(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const QRgb c = copied.pixel(x, y);
      // A QRgb also carries alpha in its top byte, so its channels are taken out and packed again
      // with RGBColor before the comparison.
      EXPECT_EQ(RGBColor(qRed(c), qGreen(c), qBlue(c)), picture.Pixel(x, y)) << x << "," << y;
    }
  EXPECT_TRUE(SamePixels(picture, Picture())) << "the picture itself is left as it was";
}

TEST_F(UndoTest, CopyAndCutPutTheRectangleOnTheClipboardAndRestoreTheFrame) {
  TBitmap picture = PatternBitmap(8, 6, 11);
  ShowWithCommands(picture);
  // Right and bottom are exclusive: columns 1 to 4 and rows 1 to 3, which makes the copied image 4
  // x 3.
  ClipboardRect = Rect(1, 1, 5, 4);
  form->ACopyExecute();
  QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.width(), 4);
  ASSERT_EQ(copied.height(), 3);
  // The copy is taken while the focus frame is drawn (the frame hides a shown selection frame).
  TBitmap framed = picture;
  DrawFocusRect(framed, ClipboardRect);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      QRgb c = copied.pixel(x, y);
      // Pixel (0, 0) on the clipboard is pixel (1, 1) of the picture, hence the offset of one both
      // ways.
      EXPECT_EQ(RGBColor(qRed(c), qGreen(c), qBlue(c)), framed.Pixel(x + 1, y + 1))
          << x << "," << y;
    }
  EXPECT_TRUE(SamePixels(picture, Picture())) << "the focus frame is drawn twice and so vanishes";
  EXPECT_TRUE(form->Paste->Enabled());

  // ClipboardRect is still set from the copy, so Cut works on the same rectangle: its 12 pixels
  // turn white and the other 36 stay.
  form->ACutExecute();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
      EXPECT_EQ(Picture().Pixel(x, y), inside ? clWhite : picture.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(UndoTest, PasteLandsAtTheTopLeftAndKeepsThePictureSize) {
  TBitmap picture = PatternBitmap(4, 3, 12);
  ShowWithCommands(picture);
  // The image is larger than the 4 x 3 picture, so the paste must be clipped at the right and
  // bottom and may not enlarge the picture.
  QImage big(10, 10, QImage::Format_RGB32);
  big.fill(QColor(10, 20, 30));
  QGuiApplication::clipboard()->setImage(big);
  form->APasteExecute();
  EXPECT_EQ(form->ImageDraw->Width(), 4);
  EXPECT_EQ(Picture().Width(), 4);
  EXPECT_EQ(Picture().Pixel(3, 2), RGBColor(10, 20, 30));

  QImage small(2, 1, QImage::Format_RGB32);
  small.fill(QColor(200, 100, 50));
  QGuiApplication::clipboard()->setImage(small);
  // The first paste covered the whole picture, so it is shown afresh. The 2 x 1 image then reaches
  // only (0, 0) and (1, 0), and the neighbours at (2, 0) and (0, 1) must keep the pattern.
  ShowWithCommands(picture);
  form->APasteExecute();
  EXPECT_EQ(Picture().Pixel(1, 0), RGBColor(200, 100, 50));
  EXPECT_EQ(Picture().Pixel(2, 0), picture.Pixel(2, 0));
  EXPECT_EQ(Picture().Pixel(0, 1), picture.Pixel(0, 1));
}

TEST_F(UndoTest, PasteWithoutAPictureSaysSoUnderTheProgramTitle) {
  TBitmap picture = PatternBitmap(3, 3);
  ShowWithCommands(picture);
  QGuiApplication::clipboard()->setText("not a picture");
  form->APasteExecute();
  // The text comes from the language chosen: English until a file says otherwise.
  ApplyMessageTexts(std::string(TOLVANE_SOURCE_DIR) + "/language/russian.ini");
  form->APasteExecute();
  // The language is reset before the first ASSERT, since a failing ASSERT leaves the test at once
  // and later tests would then meet the Russian texts.
  SetMessageLanguage({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Invalid graphic format");
  EXPECT_EQ(boxes[1].text, "Ошибочный формат графики");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, "Tolvane 1.0");
    EXPECT_EQ(box.kind, TMessageKind::Information);
  }
  EXPECT_TRUE(SamePixels(picture, Picture()));
}
