/*
 * Checks a copy between bitmaps addressed in screen coordinates. A small picture with six
 * different pixels and a shifted origin is copied into white targets, so a wrong offset or an
 * overwritten neighbour shows up as a wrong colour.
 */
#include <gtest/gtest.h>

#include "screen/wayland/PictureCopy.h"
#include "support/TestSupport.h"

namespace {

using testing_support::MakeBitmap;
using testing_support::SamePixels;

// The portal's picture of a 3 x 2 desktop whose top-left pixel is the screen point (-1, 0).
const TBitmap kPicture = MakeBitmap(3, 2,
                                    {0x010203, 0x040506, 0x070809,  //
                                     0x0A0B0C, 0x0D0E0F, 0x101112});

TEST(CopyScreenPart, TakesTheRectangleOneToOne) {
  TBitmap target = MakeBitmap(2, 2, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
  // Screen x 0 less the origin's -1 is picture column 1, so columns 1 and 2 of both rows are
  // expected.
  CopyScreenPart(kPicture, {-1, 0}, target, {0, 0, 2, 2}, {0, 0, 2, 2});
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 2, {0x040506, 0x070809, 0x0D0E0F, 0x101112}), target));
}

TEST(CopyScreenPart, PixelsOffThePictureAreBlackAndTheRestOfTheTargetStays) {
  TBitmap target = MakeBitmap(4, 3,
                              {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,  //
                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,  //
                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
  // Screen (1, -1) to (3, 1) lands on the target at (1, 1).
  CopyScreenPart(kPicture, {-1, 0}, target, {1, -1, 3, 1}, {1, 1, 3, 3});
  // The rectangle covers picture columns 2 and 3 and rows -1 and 0; only column 2 of row 0 exists,
  // which gives the single 0x070809.
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 3,
                                    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,  //
                                     0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF,  //
                                     0xFFFFFF, 0x070809, 0x000000, 0xFFFFFF}),
                         target));
}

}  // namespace
