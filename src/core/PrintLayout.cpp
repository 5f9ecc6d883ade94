// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PrintLayout.h"

#include <algorithm>

TPictureOnPaper PlacePictureOnPaper(int32_t width, int32_t height, const TPaperPage& paper,
                                    TPageOrientation chosen) {
  TPictureOnPaper result;
  result.Orientation = chosen;
  // A square picture under Auto fails this test and prints portrait.
  if (chosen == TPageOrientation::Auto)
    result.Orientation = width > height ? TPageOrientation::Landscape : TPageOrientation::Portrait;
  const bool turned = result.Orientation == TPageOrientation::Landscape;
  // The paper's size is kept for portrait, so landscape swaps the sides, 595 by 842 becoming 842
  // by 595. The margins below are not swapped.
  const double paperWidth = turned ? paper.Height : paper.Width;
  const double paperHeight = turned ? paper.Width : paper.Height;
  const double areaWidth = paperWidth - paper.MarginLeft - paper.MarginRight;
  const double areaHeight = paperHeight - paper.MarginTop - paper.MarginBottom;
  // Also keeps the divisions below away from zero. The orientation is settled by now, only Target
  // stays empty.
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return result;

  // 960 by 480 pixels on a 540 by 700 area: 540 / 960 = 0.5625 is below 0.75 and 700 / 480, so the
  // target is 540 by 270.
  const double scale = std::min({kPointsPerPicturePixel, areaWidth / width, areaHeight / height});
  // The side that decides the fit fills the area exactly, free of rounding.
  const double targetWidth = std::min(areaWidth, width * scale);
  const double targetHeight = std::min(areaHeight, height * scale);
  result.Target = {paper.MarginLeft + (areaWidth - targetWidth) / 2,
                   paper.MarginTop + (areaHeight - targetHeight) / 2, targetWidth, targetHeight};
  return result;
}

TPageOrientation OrientationAfterDialog(TPageOrientation chosen, TPageOrientation shown,
                                        TPageOrientation answered) {
  // Comparing with shown keeps Auto alive: chosen Auto, shown and answered Landscape gives Auto,
  // while answering Portrait gives Portrait.
  return answered == shown ? chosen : answered;
}
