/*
 * Runs the form's image commands on generated pictures and checks the result, the view, the scroll
 * ranges and Undo. A table of handlers drives the two broad tests, one on a small picture and one
 * on an empty one. The others compare results with the pixel rules called directly, or with
 * coordinates worked out in the test. ShowWithCommands puts in the starting picture and Picture()
 * reads back what a command left.
 */
#include <gtest/gtest.h>

#include "pixels/ColorRules.h"
#include "pixels/Filters.h"
#include "pixels/QuarterTurns.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// The handler is a member pointer, so the table needs no form and each test calls it on its own.
struct Command {
  const char* name;
  void (TForm1::*handler)();
  bool changesSize;
};

// A row added here enters both table-driven tests; its name serves only to label failures.
const Command kCommands[] = {
    {"RotateHorisontally1", &TForm1::RotateHorisontally1Click, false},
    {"RotateVertically1", &TForm1::RotateVertically1Click, false},
    {"Rotate90CW1", &TForm1::Rotate90CW1Click, true},
    {"Rotate90CCW1", &TForm1::Rotate90CCW1Click, true},
    {"MirrorX1", &TForm1::MirrorX1Click, false},
    {"MirrorY1", &TForm1::MirrorY1Click, false},
    {"MirrorXY1", &TForm1::MirrorXY1Click, false},
    {"RemoveColor", &TForm1::RemoveColorClick, false},
    {"BlackWhite", &TForm1::BlackWhiteClick, false},
    {"InvertColor", &TForm1::InvertColorClick, false},
    {"ExtraColor", &TForm1::ExtraColorClick, false},
    {"RedMask", &TForm1::RedMaskClick, false},
    {"GreenMask", &TForm1::GreenMaskClick, false},
    {"BlueMask", &TForm1::BlueMaskClick, false},
    {"AddBrightness", &TForm1::AddBrightnessClick, false},
    {"AddDarkness", &TForm1::AddDarknessClick, false},
    {"Blur1", &TForm1::Blur1Click, false},
    {"Sharpen1", &TForm1::Sharpen1Click, false},
    {"Pixelize1", &TForm1::Pixelize1Click, false},
    {"AddNoise", &TForm1::AddNoiseClick, false},
};

// The rules work in place, so this runs one on a copy and leaves the source for the command to be
// compared with.
TBitmap Expected(const TBitmap& p, void (*rule)(TBitmap&)) {
  TBitmap out = p;
  rule(out);
  return out;
}

}  // namespace

TEST_F(FormTest, EveryImageCommandChangesThePictureAndUndoBringsItBack) {
  for (const Command& c : kCommands) {
    // The sides differ so that a quarter turn shows in the width: 9 by 6 becomes 6 wide, while
    // other commands keep 9.
    const TBitmap picture = PatternBitmap(9, 6, 21);
    ShowWithCommands(picture);
    (form.get()->*c.handler)();
    EXPECT_FALSE(SamePixels(picture, Picture())) << c.name << " changed nothing";
    EXPECT_EQ(Picture().Width(), c.changesSize ? 6 : 9) << c.name;
    EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), Picture().Width()) << c.name;
    form->Undo->Click();
    EXPECT_TRUE(SamePixels(picture, Picture())) << c.name;
    EXPECT_EQ(form->ImageDraw->Width(), 9) << c.name;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FormTest, AnEmptyPictureGoesThroughEveryCommandUnchangedAndSilent) {
  ShowWithCommands(TBitmap());
  for (const Command& c : kCommands) {
    (form.get()->*c.handler)();
    // The picture is set once before the loop, so each command receives what the one before it
    // left.
    EXPECT_EQ(Picture().Width(), 0) << c.name;
    EXPECT_EQ(Picture().Height(), 0) << c.name;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FormTest, CommandsComputeWhatTheirRulesCompute) {
  const TBitmap picture = PatternBitmap(7, 5, 8);
  struct Case {
    void (TForm1::*handler)();
    void (*rule)(TBitmap&);
  } cases[] = {{&TForm1::RemoveColorClick, ::RemoveColor},
               {&TForm1::InvertColorClick, ::InvertColor},
               {&TForm1::Blur1Click, ::Blur},
               {&TForm1::Sharpen1Click, ::Sharpen},
               {&TForm1::Pixelize1Click, ::Pixelize}};
  for (const auto& c : cases) {
    ShowWithCommands(picture);
    (form.get()->*c.handler)();
    EXPECT_TRUE(SamePixels(Expected(picture, c.rule), Picture()));
  }
  // The quarter turn has its own check because its rule writes to a second bitmap and does not fit
  // the table's in-place signature.
  ShowWithCommands(picture);
  form->Rotate90CW1Click();
  TBitmap turned;
  Rotate90CW(picture, turned);
  EXPECT_TRUE(SamePixels(turned, Picture()));
}

TEST_F(FormTest, FlipsAndMirrorsMovePixelsAsDescribed) {
  // Width 1 must flip onto itself, and odd widths have a middle column that stays put: at 5,
  // column 0 shows column 4 and column 2 shows itself.
  for (int w : {1, 2, 3, 5, 7, 33}) {
    const int h = 4;
    const TBitmap p = PatternBitmap(w, h, uint32_t(w));
    ShowWithCommands(p);
    form->RotateHorisontally1Click();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(Picture().Pixel(x, y), p.Pixel(w - 1 - x, y)) << w;
    // A second flip restores the original, which the vertical flip below then starts from.
    form->RotateHorisontally1Click();
    EXPECT_TRUE(SamePixels(p, Picture()));
    form->RotateVertically1Click();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(Picture().Pixel(x, y), p.Pixel(x, h - 1 - y)) << w;

    ShowWithCommands(p);
    form->MirrorX1Click();
    // Halving rounds down, so at width 5 only columns 0 and 1 are compared, and at width 1 none.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x)
        ASSERT_EQ(Picture().Pixel(x, y), p.Pixel(x, y)) << "left half kept";
    // Of the widths tried only 2 is even, where column 1 must show column 0.
    if (w % 2 == 0) {
      for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) ASSERT_EQ(Picture().Pixel(x, y), p.Pixel(w - 1 - x, y));
      TBitmap once = Picture();
      form->MirrorX1Click();
      EXPECT_TRUE(SamePixels(once, Picture())) << "Mirror X twice changes nothing";
    }
  }
  // Mirror XY shows the top-left quarter in all four, and one Undo takes back both copies.
  const TBitmap p = PatternBitmap(6, 4, 3);
  ShowWithCommands(p);
  form->MirrorXY1Click();
  // The smaller distance to either edge gives the source: pixel (4, 3) must equal (1, 0) of the
  // original.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(Picture().Pixel(x, y), p.Pixel(std::min(x, 5 - x), std::min(y, 3 - y)));
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(p, Picture()));
}

TEST_F(FormTest, QuarterTurnsSwapTheViewAndScrollRanges) {
  ShowWithCommands(PatternBitmap(300, 200));
  // Clicking the menu item, not calling the handler, also covers the link between the two.
  form->Rotate90CW1->Click();
  EXPECT_EQ(form->ImageDraw->Width(), 200);
  EXPECT_EQ(form->ImageDraw->Height(), 300);
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 200);
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), 300);
  form->Undo->Click();
  EXPECT_EQ(form->ImageDraw->Width(), 300);
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 300);
}
