// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/PrintLayout.h"

namespace {

using O = TPageOrientation;

// US Letter with half an inch it cannot print on all round: 540 x 720 points to print on upright,
// 720 x 540 turned.
const TPaperPage kLetter{612, 792, 36, 36, 36, 36};
// Margins of four sizes, to see that each stays at the edge it names when the paper is turned.
const TPaperPage kUneven{612, 792, 10, 20, 30, 40};

// One pixel is 72 / 96 = 0.75 points, so 200 x 100 pixels become 150 x 75. On turned Letter the
// printable area is centred on (396, 306), which puts the top-left corner at (321, 268.5). A
// picture too large for the area shrinks until it fits: 4000 x 1000 becomes 720 x 180.
TEST(PrintLayout, PicturesArePlacedOnThePrintableArea) {
  struct Case {
    const char* what;
    // The picture's size in pixels; the paper and the target are in points.
    int32_t width, height;
    TPaperPage paper;
    // What is asked for, while the next field is what must come out. Auto turns the paper only for
    // a picture wider than it is high, so a square stays upright, as does the page when nothing
    // can be placed.
    O chosen;
    O orientation;
    // Measured from the top-left corner of the page as it is turned; empty when there is nothing
    // to print.
    TPaperRect target;
  } cases[] = {
      {"small and wide: turned, at 96 to the inch, centred",
       200,
       100,
       kLetter,
       O::Auto,
       O::Landscape,
       {321, 268.5, 150, 75}},
      {"small and tall: upright", 100, 200, kLetter, O::Auto, O::Portrait, {268.5, 321, 75, 150}},
      {"square: upright", 100, 100, kLetter, O::Auto, O::Portrait, {268.5, 358.5, 75, 75}},
      {"wide, upright as chosen",
       200,
       100,
       kLetter,
       O::Portrait,
       O::Portrait,
       {231, 358.5, 150, 75}},
      {"tall, turned as chosen",
       100,
       200,
       kLetter,
       O::Landscape,
       O::Landscape,
       {358.5, 231, 75, 150}},
      {"exactly the area at 96 to the inch: not scaled",
       960,
       720,
       kLetter,
       O::Auto,
       O::Landscape,
       {36, 36, 720, 540}},
      {"huge and wide: the width fits",
       4000,
       1000,
       kLetter,
       O::Auto,
       O::Landscape,
       {36, 216, 720, 180}},
      {"huge and tall on upright paper: the height fits",
       1000,
       8000,
       kLetter,
       O::Portrait,
       O::Portrait,
       {261, 36, 90, 720}},
      {"huge and wide on upright paper: the width fits",
       3000,
       2000,
       kLetter,
       O::Portrait,
       O::Portrait,
       {36, 216, 540, 360}},
      {"one side too large: scaled down, aspect kept",
       1000,
       100,
       kLetter,
       O::Landscape,
       O::Landscape,
       {36, 270, 720, 72}},
      {"uneven margins, upright",
       100,
       100,
       kUneven,
       O::Portrait,
       O::Portrait,
       {258.5, 348.5, 75, 75}},
      {"uneven margins, turned",
       100,
       100,
       kUneven,
       O::Landscape,
       O::Landscape,
       {348.5, 258.5, 75, 75}},
      {"margins larger than the paper: nothing",
       100,
       100,
       {100, 100, 60, 0, 60, 0},
       O::Auto,
       O::Portrait,
       {}},
      {"no picture: nothing", 0, 0, kLetter, O::Auto, O::Portrait, {}},
  };
  for (const Case& c : cases) {
    const TPictureOnPaper placed = PlacePictureOnPaper(c.width, c.height, c.paper, c.chosen);
    EXPECT_EQ(placed.Orientation, c.orientation) << c.what;
    EXPECT_NEAR(placed.Target.Left, c.target.Left, 1e-9) << c.what;
    EXPECT_NEAR(placed.Target.Top, c.target.Top, 1e-9) << c.what;
    EXPECT_NEAR(placed.Target.Width, c.target.Width, 1e-9) << c.what;
    EXPECT_NEAR(placed.Target.Height, c.target.Height, 1e-9) << c.what;
  }
}

// A fit by an awkward ratio still stays inside the area to the last bit.
TEST(PrintLayout, AFitNeverLeavesThePrintableArea) {
  // Sizes that binary fractions cannot hold exactly, so that rounding has a chance to push an edge
  // outside.
  const TPaperPage a4{595.2756, 841.8898, 12.3, 17.7, 12.3, 17.7};
  // Even the smallest side, 1201 pixels or 900.75 points, exceeds the printable area both ways, so
  // all these pictures are scaled down.
  for (int32_t side : {1201, 2999, 7777, 65535}) {
    for (auto [w, h] : {std::pair{side, 3}, std::pair{3, side}, std::pair{side, side - 1}}) {
      const TPaperRect t = PlacePictureOnPaper(w, h, a4, O::Portrait).Target;
      // The four bounds are compared without a tolerance, unlike the positions in the test above:
      // even a tiny overshoot counts as leaving the area.
      EXPECT_GE(t.Left, a4.MarginLeft) << w << " x " << h;
      EXPECT_GE(t.Top, a4.MarginTop) << w << " x " << h;
      EXPECT_LE(t.Left + t.Width, a4.Width - a4.MarginRight) << w << " x " << h;
      EXPECT_LE(t.Top + t.Height, a4.Height - a4.MarginBottom) << w << " x " << h;
      // The tolerance grows with the ratio, which reaches 65535 / 3 = 21845 for the widest strip.
      EXPECT_NEAR(t.Width / t.Height, double(w) / h, 1e-6 * w / h) << w << " x " << h;
    }
  }
}

// An answer equal to what the dialog showed keeps the earlier choice, so Auto stays Auto and the
// next picture can still turn the paper. A different answer replaces the choice, whatever it was.
TEST(PrintLayout, AnOrientationChangedInADialogIsTheUsersChoice) {
  struct Case {
    // In order: the setting before the dialog, the orientation the dialog opened with, the one it
    // returned, and the setting to keep.
    O chosen, shown, answered, expected;
  } cases[] = {
      {O::Auto, O::Portrait, O::Portrait, O::Auto},
      {O::Auto, O::Landscape, O::Landscape, O::Auto},
      {O::Auto, O::Portrait, O::Landscape, O::Landscape},
      {O::Auto, O::Landscape, O::Portrait, O::Portrait},
      {O::Landscape, O::Landscape, O::Landscape, O::Landscape},
      {O::Landscape, O::Landscape, O::Portrait, O::Portrait},
      {O::Portrait, O::Portrait, O::Portrait, O::Portrait},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OrientationAfterDialog(c.chosen, c.shown, c.answered), c.expected)
        << int(c.chosen) << int(c.shown) << int(c.answered);
}

}  // namespace
