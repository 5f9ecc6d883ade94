// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/Graphics.h"
#include "core/Types.h"

// The rectangle between the fixed corner and the pointer, normalised; a pointer level with the
// corner gives zero width or height.
TRect SelectionBetween(int32_t anchorX, int32_t anchorY, int32_t x, int32_t y);

// The size label, "width x height" of the picture the selection gives, and its top-left corner:
// the rectangle's centre rounded toward the top-left.
std::string SizeLabelText(const TRect& r);
TPoint SizeLabelPlace(const TRect& r);

// Where the hint line goes on monitor: centred at its top, or at its bottom while the pointer is
// near the top place (within the hint's height of it), never over the magnifier's columns at
// either side: narrowed to the width between them (the text is shortened to fit), empty when
// none is left. size is the whole line's, in device pixels.
TRect HintPlace(const TRect& monitor, TPoint size, std::optional<TPoint> pointer);

// The pixels of a that are not in b, as up to four rectangles.
std::vector<TRect> RectMinus(const TRect& a, const TRect& b);

// What one input changed, for the windows showing the overlay to repaint.
struct TRegionChange {
  // Pixels of the picture that changed (the selection frame's old and new outlines).
  std::vector<TRect> picture;
  // Pixels the windows show otherwise though the picture's stayed: those that came into or left
  // the undimmed rectangle, and the hint's old and new places when it moved.
  std::vector<TRect> shown;
  // The live marks (magnifier box, size label) are out of date where they are: their places show
  // the picture until they are drawn again.
  bool marksGone = false;
};

// What a click did.
enum class TRegionClick { FirstCorner, Chosen };

// The region overlay's state, in the picture's device pixels and without any window: the frozen
// picture with the selection frame inverted into it, the selection from choosing the first corner
// to the second (by two clicks, or by a press at one and its release at the other), the part of
// the screen shown undimmed, the magnifier's corner, the hint line's place, and where the pointer
// is as the mouse and the keyboard move it. One model lives as long as the overlay: the magnifier's
// corner, the anchor and the selection carry over from one showing to the next.
class TRegionModel {
 public:
  static constexpr int32_t kMagnifierMargin = 10;  // gap between the box and the monitor's edges
  static constexpr int32_t kMagnifierSize = 100;   // side of the square magnifier box

  // A new frozen picture. monitors are the monitors' rectangles in the picture's coordinates, the
  // primary first; at least one. A new showing (not the picture of one already shown replaced)
  // starts by choosing the first corner, with nothing known of the pointer.
  void Freeze(const TBitmap& screen, std::vector<TRect> monitors, bool newShowing);

  const TBitmap& Picture() const { return picture_; }
  // Counts the changes to the picture.
  uint64_t PictureVersion() const { return pictureVersion_; }
  // The frozen screen's colour at (x, y), without the selection frame's inversion.
  TColor ScreenColourAt(int32_t x, int32_t y) const;

  // false: choosing the first corner; true: it is fixed and the pointer moves the second.
  bool Selecting() const { return selecting_; }
  // Choosing: the pointer's last place; selecting: the first corner.
  TPoint Anchor() const { return anchor_; }
  // Normalised; Right and Bottom exclusive.
  const TRect& Selection() const { return selection_; }
  // The part of the screen shown undimmed: the selection while selecting. Before the first corner
  // the whole screen is dimmed, so that the frozen screen never passes for the live one.
  TRect Lit() const { return selecting_ ? selection_ : TRect{}; }
  std::string SizeLabel() const { return SizeLabelText(selection_); }

  // The magnifier box's top-left corner and side.
  TPoint MagnifierAt() const { return magnifier_; }
  int32_t MagnifierSize() const { return kMagnifierSize; }

  // The hint line's size (device pixels, as its text is laid out) and the place it gets.
  void SetHintSize(TPoint size);
  const TRect& Hint() const { return hint_; }

  // The pointer's place as the model last heard of it, and whether it heard of it this showing.
  TPoint Pointer() const { return pointer_; }
  bool PointerKnown() const { return pointerKnown_; }

  // The pointer is at p: the anchor or the frame follows it, and the magnifier keeps out of its
  // way.
  TRegionChange MoveTo(TPoint p);
  TRegionClick Click();
  // Escape: the selection is given up.
  void GiveUp() { selecting_ = false; }

  // The window reports a pointer move. A report of a keyboard move changes nothing (the pointer is
  // already there, or further on): nothing is returned.
  std::optional<TRegionChange> PointerReported(TPoint p);
  // A left press at p, and its release at p, inside the windows or not: a click at the release
  // point (returned with the move to it, if any) when both came. Pressed while choosing, a move
  // away from p before the release (the mouse's, a key's or the release's own) fixes the first
  // corner at p, and the release away from p is the second click; released back at p, the first
  // corner stays, as a click there would have made it. Released outside, a drag keeps its first
  // corner and the selection goes on.
  void LeftPressed(TPoint p);
  // The overlay went away: a press before it is no half of a click.
  void Hidden() { EndPress(); }
  struct TRelease {
    TRegionChange change;
    std::optional<TRegionClick> click;
  };
  TRelease LeftReleased(TPoint p, bool inside);

  // Marking by keyboard. The pointer moves by (dx, dy), kept on the picture, from where it is
  // (start, when the model knows nothing of it yet); warp says where the real pointer must go.
  // Without a picture there is nowhere to go.
  struct TKeyMove {
    TRegionChange change;
    std::optional<TPoint> warp;
  };
  std::optional<TKeyMove> MoveBy(int32_t dx, int32_t dy, TPoint start);
  // A click where the pointer is (start, when the model knows nothing of it yet).
  TRelease ClickAtPointer(TPoint start);

 private:
  // The monitor whose quarters rule the magnifier for a pointer at p.
  TRect MonitorAt(TPoint p) const;
  // The magnifier's corner rule; whether the box changed places.
  bool PlaceMagnifier(TPoint p);
  // A move the model makes itself (a click's or a key's): the window's report of it is not new.
  TRegionChange MoveOwn(TPoint p);
  // The hint's place for the pointer where it is; whether it changed.
  bool PlaceHint();
  void EndPress();

  TBitmap picture_;
  uint64_t pictureVersion_ = 0;
  std::vector<TRect> monitors_;
  // Whether selection_'s frame is in the current picture, so that moving the frame never inverts
  // pixels of a picture that holds no frame.
  bool frameDrawn_ = false;

  bool selecting_ = false;
  TPoint anchor_{0, 0};
  TRect selection_{};
  TPoint magnifier_{kMagnifierMargin, kMagnifierMargin};
  TPoint hintSize_{0, 0};
  TRect hint_{};

  TPoint pointer_{0, 0};       // where the last move, the window's or the keyboard's, put it
  bool pointerKnown_ = false;  // whether pointer_ holds a move of this showing
  TPoint lastMove_{-1, -1};    // the last move the window reported or the model made
  bool leftPressed_ = false;
  std::optional<TPoint> dragFrom_;  // a press while choosing: where a drag would start
  bool dragging_ = false;           // the first corner is at dragFrom_
  // Where the keyboard sent the real pointer, oldest first, until the window reports the moves;
  // a report may come after later keys have moved on, and must not take the pointer back.
  std::deque<TPoint> warps_;
};
