// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// How a picture goes on a printed page. Lengths on paper are in points (1/72 inch); the picture is
// in device pixels, which print at 96 to the inch when nothing makes them smaller.

enum class TPageOrientation { Auto, Portrait, Landscape };

inline constexpr double kPointsPerPicturePixel = 72.0 / 96.0;

struct TPaperRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  friend constexpr bool operator==(const TPaperRect&, const TPaperRect&) = default;
};

// A paper as the printer knows it: its portrait size, and the margins it cannot print on, which
// stay at the edges they name whichever way the paper is turned.
struct TPaperPage {
  double Width = 0, Height = 0;
  double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
};

struct TPictureOnPaper {
  TPageOrientation Orientation = TPageOrientation::Portrait;  // never Auto
  // Where the picture goes, from the turned paper's top-left corner; empty when nothing fits.
  TPaperRect Target;
};

// The orientation the user chose, or (Auto) the picture's shape: landscape only when it is wider
// than tall. The picture then keeps its aspect, is centred on the printable area and is as large
// as 96 pixels to the inch, or smaller when that does not fit: never enlarged.
TPictureOnPaper PlacePictureOnPaper(int32_t width, int32_t height, const TPaperPage& paper,
                                    TPageOrientation chosen);

// After a dialog showed the page turned one way (shown) and the user confirmed it turned another
// (answered), that is the user's choice; leaving it as it was shown keeps the choice there was.
TPageOrientation OrientationAfterDialog(TPageOrientation chosen, TPageOrientation shown,
                                        TPageOrientation answered);
