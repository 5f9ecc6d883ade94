/*
 * Tests the Resize command by two routes: direct calls to ResizePicture with a size and a
 * smoothing flag, and the menu item, which opens the Resize dialog while a hook plays the user. A
 * resize stretches the working picture, blurs it if asked, and leaves the picture from before in
 * the document's snapshot, which Undo brings back. Most checks therefore look at two things: what
 * the window shows, and what the snapshot holds. Refused or cancelled resizes must leave both as
 * they were.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <string>

#include "core/Canvas.h"
#include "pixels/Filters.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"
#include "transform/ResizeImage.h"

using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// ModalHook is a static member of the dialog class, so whatever a test puts there stays until it
// is replaced or TearDown clears it.
class ResizeCommandTest : public testing_support::FormTest {
 protected:
  // The hook is cleared before the form goes. One test's hook refers to a local variable of the
  // test body, which no longer exists by this point.
  void TearDown() override {
    TFormResize::ModalHook = nullptr;
    FormTest::TearDown();
  }

  // The working picture, the view's size and the scroll ranges all agree with this picture.
  ::testing::AssertionResult Shows(const TBitmap& expected) {
    // Returns the failed comparison itself, so its own message reaches the test output.
    if (auto same = SamePixels(expected, Picture()); !same) return same;
    const int w = expected.Width(), h = expected.Height();
    if (form->ImageDraw->Width() != w || form->ImageDraw->Height() != h)
      return ::testing::AssertionFailure()
             << "view " << form->ImageDraw->Width() << " x " << form->ImageDraw->Height();
    // Stale scroll ranges would leave the pixels right but let the user scroll past the picture or
    // keep part of it out of reach, so they are checked apart from the view's size.
    if (form->ScrollBox1->HorzScrollBar().Range() != w ||
        form->ScrollBox1->VertScrollBar().Range() != h)
      return ::testing::AssertionFailure()
             << "scroll ranges " << form->ScrollBox1->HorzScrollBar().Range() << ", "
             << form->ScrollBox1->VertScrollBar().Range();
    return ::testing::AssertionSuccess();
  }

  // Plays one use of the Resize dialog: the user replaces the texts given (keeping or dropping
  // the aspect ratio) and presses OK, or Cancel when ok is false.
  void UseDialog(const char* width, const char* height, bool keepAspect, bool smooth, bool ok) {
    // Captured by value because the hook stays installed after this function and its parameters
    // are gone.
    TFormResize::ModalHook = [=](TFormResize& d) {
      // A click toggles, so it is made only where the box differs from the wanted state. The boxes
      // come before the texts so that the aspect setting is already in force when a size changes.
      if (d.CheckBoxKeepAspect->isChecked() != keepAspect) d.CheckBoxKeepAspect->click();
      if (d.CheckBoxSmooth->isChecked() != smooth) d.CheckBoxSmooth->click();
      // A null text leaves that field alone, which lets a test see what the dialog fills in by
      // itself. The width is entered before the height.
      for (auto [edit, text] : {std::pair{d.EditWidth, width}, std::pair{d.EditHeight, height}}) {
        if (!text) continue;
        edit->setFocus();
        edit->setText(text);
      }
      return ok;
    };
    form->MenuResize->Click();
  }
};

// The stretch at twice the size: every pixel becomes a 2 x 2 block.
TBitmap Doubled(const TBitmap& source) {
  TBitmap out(2 * source.Width(), 2 * source.Height());
  // Integer division pairs the pixels: columns 0 and 1 read source column 0, columns 2 and 3 read
  // column 1. For a source 5 wide the last column, 9, reads 4, so the reads stay inside.
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, source.Pixel(x / 2, y / 2));
  return out;
}

TEST_F(ResizeCommandTest, TwoHundredPercentDoublesEveryPixelAndUndoRestores) {
  const TBitmap original = PatternBitmap(5, 3, 11);
  ShowWithCommands(original);
  form->ResizePicture(10, 6, false);
  EXPECT_TRUE(Shows(Doubled(original)));
  EXPECT_TRUE(SamePixels(original, form->Document.Snapshot()));
  EXPECT_EQ(form->Document.Snapshot().PixelFormat(), TPixelFormat::pf24bit);

  form->AUndoExecute();
  EXPECT_TRUE(Shows(original));
}

TEST_F(ResizeCommandTest, ShrinkingDropsRowsAndColumns) {
  const TBitmap original = MakeBitmap(4, 2,
                                      {0x000001, 0x000002, 0x000003, 0x000004,  //
                                       0x000005, 0x000006, 0x000007, 0x000008});
  ShowWithCommands(original);
  form->ResizePicture(2, 1, false);
  // Halving both sides keeps columns 0 and 2 of row 0, the values 1 and 3. Nothing is averaged;
  // the other pixels are simply left out.
  EXPECT_TRUE(Shows(MakeBitmap(2, 1, {0x000001, 0x000003})));
  form->AUndoExecute();
  EXPECT_TRUE(Shows(original));
}

TEST_F(ResizeCommandTest, SmoothBlursTheResizedPictureAndOneUndoTakesBackBoth) {
  const TBitmap original = PatternBitmap(4, 3, 5);
  ShowWithCommands(original);
  form->ResizePicture(8, 6, true);
  TBitmap expected = Doubled(original);
  // The blur runs on the enlarged picture, not on the source before the stretch; the other order
  // would give different pixels.
  Blur(expected);
  ASSERT_FALSE(SamePixels(Doubled(original), expected)) << "the blur must show in this picture";
  EXPECT_TRUE(Shows(expected));
  EXPECT_TRUE(SamePixels(original, form->Document.Snapshot()))
      << "the smoothing step takes no snapshot";

  form->AUndoExecute();
  EXPECT_TRUE(Shows(original));
}

TEST_F(ResizeCommandTest, ImpossibleSizesChangeNothing) {
  // The last case passes both side limits and fails on the total alone: 65535 x 4097 is 268496895,
  // above 268435456, while 4096 rows would still fit.
  struct Case {
    int width, height;
    const char* message;
  } cases[] = {
      {0, 5,
       "Cannot resize the picture to 0 x 5 pixels: the width and the height must be at least 1 "
       "pixel"},
      {5, 0,
       "Cannot resize the picture to 5 x 0 pixels: the width and the height must be at least 1 "
       "pixel"},
      {-3, 5,
       "Cannot resize the picture to -3 x 5 pixels: the width and the height must be at least 1 "
       "pixel"},
      {65536, 1,
       "Cannot resize the picture to 65536 x 1 pixels: at most 65535 pixels a side and 268435456 "
       "pixels in all"},
      {1, 65536,
       "Cannot resize the picture to 1 x 65536 pixels: at most 65535 pixels a side and 268435456 "
       "pixels in all"},
      {65535, 4097,
       "Cannot resize the picture to 65535 x 4097 pixels: at most 65535 pixels a side and "
       "268435456 pixels "
       "in all"},
  };
  const TBitmap original = PatternBitmap(3, 2, 2);
  ShowWithCommands(PatternBitmap(5, 4, 9));
  form->ResizePicture(3, 2, false);  // leaves a snapshot that differs from the picture
  form->ShowPicture(original);
  const TBitmap snapshot = form->Document.Snapshot();
  // If the two were equal, a refused resize that still took a snapshot would go unnoticed below.
  ASSERT_FALSE(SamePixels(original, snapshot));
  for (const auto& c : cases) {
    boxes.clear();
    // Smoothing is asked for as well, so a blur that ran after a refused stretch would show as a
    // changed picture.
    RunGuarded([&] { form->ResizePicture(c.width, c.height, true); });
    ASSERT_EQ(boxes.size(), 1u) << c.width << " x " << c.height;
    EXPECT_EQ(boxes[0].kind, TMessageKind::Error);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_TRUE(Shows(original)) << c.width << " x " << c.height;
    EXPECT_TRUE(SamePixels(snapshot, form->Document.Snapshot())) << c.width << " x " << c.height;
  }
}

TEST_F(ResizeCommandTest, APictureWithNoPixelsResizesToBlack) {
  ShowWithCommands(PatternBitmap(3, 2, 4));
  form->AUndoExecute();  // nothing stored yet: the picture becomes 0 x 0
  ASSERT_EQ(Picture().Width(), 0);
  form->Document.Scratch().Assign(PatternBitmap(3, 2, 8));  // left over from some earlier command
  // The aspect box stays ticked although a 0 x 0 picture has no ratio to keep; the result must
  // still be the typed 3 x 2, with none of the scratch pixels showing through.
  UseDialog("3", "2", true, false, true);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Shows(TBitmap(3, 2)));
}

TEST_F(ResizeCommandTest, TheMenuCommandAppliesWhatTheDialogHandsBack) {
  const TBitmap original = PatternBitmap(6, 4, 3);
  ShowWithCommands(original);
  // 50 % from the width alone: the height follows.
  UseDialog("3", nullptr, true, false, true);
  EXPECT_TRUE(boxes.empty());
  // The expected height follows from the ratio: 3 * 4 / 6 = 2.
  TBitmap half(3, 2);
  StretchDraw(half, Rect(0, 0, 3, 2), original);
  EXPECT_TRUE(Shows(half));
  form->AUndoExecute();
  EXPECT_TRUE(Shows(original));

  // Independent sizes with smoothing.
  UseDialog("12", "8", false, true, true);
  // Undo has brought back the 6 x 4 picture, so 12 x 8 is exactly double.
  TBitmap expected = Doubled(original);
  Blur(expected);
  EXPECT_TRUE(Shows(expected));
  EXPECT_TRUE(SamePixels(original, form->Document.Snapshot()));
}

TEST_F(ResizeCommandTest, CancelOrABadSizeChangesNothing) {
  const TBitmap original = PatternBitmap(6, 4, 3);
  ShowWithCommands(original);
  form->ResizePicture(6, 4, false);
  const TBitmap snapshot = form->Document.Snapshot();
  form->ShowPicture(original);

  // The size is a usable one, so only the Cancel can account for the unchanged picture.
  UseDialog("60", "40", false, true, false);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Shows(original));

  // Sizes the dialog cannot use keep it from closing with OK: no box, nothing applied.
  UseDialog("60", "", false, false, true);
  EXPECT_TRUE(boxes.empty());
  UseDialog("0", "40", false, false, true);
  EXPECT_TRUE(boxes.empty());

  EXPECT_TRUE(Shows(original));
  EXPECT_TRUE(SamePixels(snapshot, form->Document.Snapshot()));
}

TEST_F(ResizeCommandTest, EveryOpeningStartsFromTheDesignedValues) {
  ShowWithCommands(PatternBitmap(300, 300, 1));
  // Changes the boxes and the width, then cancels. The picture stays 300 x 300, so a 20 seen at
  // the next opening could only be left over from this one.
  TFormResize::ModalHook = [](TFormResize& d) {
    d.CheckBoxKeepAspect->click();
    d.CheckBoxSmooth->click();
    d.EditWidth->setFocus();
    d.EditWidth->setText("20");
    return false;
  };
  form->MenuResize->Click();

  // The starting values are the opposite of what is expected, so the checks fail if the second
  // hook never runs.
  struct Seen {
    std::string percent, width, height;
    int position = 0;
    bool keep = false, smooth = true;
  } seen;
  TFormResize::ModalHook = [&](TFormResize& d) {
    seen = {d.EditPercent->text().toStdString(), d.EditWidth->text().toStdString(),
            d.EditHeight->text().toStdString(),  d.TrackBarResize->value(),
            d.CheckBoxKeepAspect->isChecked(),   d.CheckBoxSmooth->isChecked()};
    return false;
  };
  form->MenuResize->Click();
  EXPECT_EQ(seen.percent, "100");
  EXPECT_EQ(seen.width, "300");
  EXPECT_EQ(seen.height, "300");
  EXPECT_EQ(seen.position, 100);
  EXPECT_TRUE(seen.keep);
  EXPECT_FALSE(seen.smooth);
}

}  // namespace
