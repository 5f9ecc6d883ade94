// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/RegionModel.h"

#include <algorithm>

#include "core/Canvas.h"

TRect SelectionBetween(int32_t anchorX, int32_t anchorY, int32_t x, int32_t y) {
  const auto [left, right] = std::minmax(anchorX, x);
  const auto [top, bottom] = std::minmax(anchorY, y);
  return Rect(left, top, right, bottom);
}

std::string SizeLabelText(const TRect& r) {
  // The size the picture will have: halves here would read as a wrong size to the user.
  return std::to_string(r.Right - r.Left) + " x " + std::to_string(r.Bottom - r.Top);
}

TPoint SizeLabelPlace(const TRect& r) {
  return {r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
}

namespace {

// The four one-pixel strips of r's frame.
void AddFrameArea(std::vector<TRect>& area, const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  area.push_back(Rect(r.Left, r.Top, r.Right, r.Top + 1));
  area.push_back(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
  area.push_back(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
  area.push_back(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

bool Contains(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void AddChange(TRegionChange& to, TRegionChange&& from) {
  to.picture.insert(to.picture.end(), from.picture.begin(), from.picture.end());
  to.shown.insert(to.shown.end(), from.shown.begin(), from.shown.end());
  to.marksGone = to.marksGone || from.marksGone;
}

}  // namespace

std::vector<TRect> RectMinus(const TRect& a, const TRect& b) {
  if (a.Right <= a.Left || a.Bottom <= a.Top) return {};
  const TRect cut = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top),
                         std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
  if (cut.Right <= cut.Left || cut.Bottom <= cut.Top) return {a};
  std::vector<TRect> rest;
  // Full-width bands above and below the cut, the sides beside it.
  if (a.Top < cut.Top) rest.push_back(Rect(a.Left, a.Top, a.Right, cut.Top));
  if (cut.Bottom < a.Bottom) rest.push_back(Rect(a.Left, cut.Bottom, a.Right, a.Bottom));
  if (a.Left < cut.Left) rest.push_back(Rect(a.Left, cut.Top, cut.Left, cut.Bottom));
  if (cut.Right < a.Right) rest.push_back(Rect(cut.Right, cut.Top, a.Right, cut.Bottom));
  return rest;
}

TRect HintPlace(const TRect& monitor, TPoint size, std::optional<TPoint> pointer) {
  // The magnifier's columns, with a margin between them and the hint.
  constexpr int32_t side = 2 * TRegionModel::kMagnifierMargin + TRegionModel::kMagnifierSize;
  const int32_t w = std::min(size.X, monitor.Width() - 2 * side), h = size.Y;
  if (w <= 0 || h <= 0) return {};
  const int32_t left = monitor.Left + (monitor.Width() - w) / 2;
  const TRect top = Rect(left, monitor.Top + TRegionModel::kMagnifierMargin, left + w,
                         monitor.Top + TRegionModel::kMagnifierMargin + h);
  const TRect near = Rect(top.Left - h, top.Top - h, top.Right + h, top.Bottom + h);
  if (!pointer || !Contains(near, *pointer)) return top;
  const int32_t bottom = monitor.Bottom - TRegionModel::kMagnifierMargin;
  return Rect(left, bottom - h, left + w, bottom);
}

void TRegionModel::Freeze(const TBitmap& screen, std::vector<TRect> monitors, bool newShowing) {
  monitors_ = std::move(monitors);
  // The picture takes the frozen screen's size, so its pixels are screen pixels whatever size the
  // window manager gives the windows.
  picture_.Assign(screen);
  picture_.SetPixelFormat(TPixelFormat::pf24bit);
  // The new picture holds no frame drawn by this overlay. (Shown again by the hot key while
  // selecting, the grabbed screen does show the old frame, but as plain pixels: inverting them
  // again would be a guess about what the grab saw.)
  frameDrawn_ = false;
  ++pictureVersion_;
  if (newShowing) {
    selecting_ = false;
    leftPressed_ = false;
    lastMove_ = {-1, -1};
    pointerKnown_ = false;
    warps_.clear();
    EndPress();
  }
  PlaceHint();
}

void TRegionModel::SetHintSize(TPoint size) {
  hintSize_ = size;
  PlaceHint();
}

bool TRegionModel::PlaceHint() {
  const TRect old = hint_;
  const std::optional<TPoint> pointer = pointerKnown_ ? std::optional(pointer_) : std::nullopt;
  const TRect monitor =
      pointerKnown_ || monitors_.empty() ? MonitorAt(pointer_) : monitors_.front();
  hint_ = HintPlace(monitor, hintSize_, pointer);
  return !(hint_ == old);
}

void TRegionModel::EndPress() {
  leftPressed_ = false;
  dragFrom_.reset();
  dragging_ = false;
}

void TRegionModel::LeftPressed(TPoint p) {
  EndPress();
  leftPressed_ = true;
  if (!selecting_) dragFrom_ = p;
}

TColor TRegionModel::ScreenColourAt(int32_t x, int32_t y) const {
  TColor c = picture_.Pixel(x, y);
  if (frameDrawn_ && FocusRectInverts(selection_, x, y)) c ^= 0xffffff;
  return c;
}

TRect TRegionModel::MonitorAt(TPoint p) const {
  for (const TRect& m : monitors_)
    if (Contains(m, p)) return m;
  return monitors_.empty() ? Rect(0, 0, picture_.Width(), picture_.Height()) : monitors_.front();
}

bool TRegionModel::PlaceMagnifier(TPoint p) {
  // The quarters are those of the monitor under the pointer, so the box never lands on another
  // monitor; on a monitor that does not hold the box yet, it starts in the top-left corner.
  const TRect m = MonitorAt(p);
  const int32_t w = m.Width(), h = m.Height(), mx = p.X - m.Left, my = p.Y - m.Top;
  const TPoint old = magnifier_;
  const TPoint topLeft{m.Left + kMagnifierMargin, m.Top + kMagnifierMargin};
  const bool boxElsewhere = magnifier_.X < m.Left || magnifier_.Y < m.Top ||
                            magnifier_.X + kMagnifierSize > m.Right ||
                            magnifier_.Y + kMagnifierSize > m.Bottom;
  if (monitors_.size() > 1 && boxElsewhere) magnifier_ = topLeft;
  // Near the top-left corner the box would cover the pointer: it goes to the bottom-right one;
  // near the bottom and off the left quarter, back to the top-left one.
  if (mx < w / 4 && my < h / 4)
    magnifier_ = {m.Left + w - (kMagnifierMargin + kMagnifierSize),
                  m.Top + h - (kMagnifierMargin + kMagnifierSize)};
  if (mx > w / 4 && my > (3 * h) / 4) magnifier_ = topLeft;
  return !(magnifier_ == old);
}

TRegionChange TRegionModel::MoveTo(TPoint p) {
  TRegionChange change;
  pointer_ = p;
  pointerKnown_ = true;
  if (!selecting_) {
    anchor_ = p;
  } else {
    const TRect old = selection_;
    const TRect oldLit = Lit();
    if (frameDrawn_) DrawFocusRect(picture_, old);
    selection_ = SelectionBetween(anchor_.X, anchor_.Y, p.X, p.Y);
    DrawFocusRect(picture_, selection_);
    frameDrawn_ = true;
    ++pictureVersion_;
    // Only the two outlines changed in the picture; the label and the box change with them.
    AddFrameArea(change.picture, old);
    AddFrameArea(change.picture, selection_);
    // The dimming changes only where the screen came into the rectangle or left it.
    for (const TRect& r : RectMinus(oldLit, Lit())) change.shown.push_back(r);
    for (const TRect& r : RectMinus(Lit(), oldLit)) change.shown.push_back(r);
    change.marksGone = true;
  }
  const TRect oldHint = hint_;
  if (PlaceHint()) {
    change.shown.push_back(oldHint);
    change.shown.push_back(hint_);
  }
  // Only a box that really changed corners leaves its old place: a box that stays is redrawn
  // where it is, never the whole screen on every move in those quarters.
  if (PlaceMagnifier(p)) change.marksGone = true;
  return change;
}

TRegionClick TRegionModel::Click() {
  if (!selecting_) {
    selecting_ = true;
    // The selection starts as the empty rectangle at the first corner. It draws no frame, so the
    // first move removes nothing, and a second click without a move chooses an empty picture
    // instead of whatever an earlier showing left here.
    selection_ = Rect(anchor_.X, anchor_.Y, anchor_.X, anchor_.Y);
    frameDrawn_ = true;
    return TRegionClick::FirstCorner;
  }
  selecting_ = false;
  return TRegionClick::Chosen;
}

TRegionChange TRegionModel::MoveOwn(TPoint p) {
  lastMove_ = p;
  // Held down away from where it was pressed, the button drags: the press was the first corner.
  if (leftPressed_ && dragFrom_ && !dragging_ && !selecting_ && !(p == *dragFrom_)) {
    TRegionChange change = MoveTo(*dragFrom_);
    Click();
    dragging_ = true;
    AddChange(change, MoveTo(p));
    return change;
  }
  return MoveTo(p);
}

std::optional<TRegionChange> TRegionModel::PointerReported(TPoint p) {
  const auto own = std::find(warps_.begin(), warps_.end(), p);
  if (own != warps_.end()) {
    warps_.erase(warps_.begin(), own + 1);
    return std::nullopt;
  }
  warps_.clear();
  return MoveOwn(p);
}

TRegionModel::TRelease TRegionModel::LeftReleased(TPoint p, bool inside) {
  TRelease release;
  if (!leftPressed_) return release;
  if (!inside) {
    EndPress();
    return release;
  }
  // The anchor must be the release point even when no move was reported there (the pointer did
  // not move since the overlay appeared, or moves were merged); a release away from the press
  // starts the drag there.
  if (!(p == lastMove_)) release.change = MoveOwn(p);
  const bool backAtFirstCorner = dragging_ && p == *dragFrom_;
  EndPress();
  if (!backAtFirstCorner) release.click = Click();
  return release;
}

std::optional<TRegionModel::TKeyMove> TRegionModel::MoveBy(int32_t dx, int32_t dy, TPoint start) {
  if (picture_.Empty()) return std::nullopt;
  TKeyMove move;
  const TPoint from = pointerKnown_ ? pointer_ : start;
  const TPoint to{std::clamp(from.X + dx, 0, picture_.Width() - 1),
                  std::clamp(from.Y + dy, 0, picture_.Height() - 1)};
  // The real pointer goes there too, so that the mouse carries on from the same place; the move
  // it reports lands on the same pixel and changes nothing.
  if (!(to == from)) {
    move.warp = to;
    warps_.push_back(to);
    // Moves that were never reported (merged away, or the pointer could not go there) are
    // forgotten in time.
    if (warps_.size() > 64) warps_.pop_front();
  }
  move.change = MoveOwn(to);
  return move;
}

TRegionModel::TRelease TRegionModel::ClickAtPointer(TPoint start) {
  TRelease release;
  if (!pointerKnown_) release.change = MoveOwn(start);
  release.click = Click();
  return release;
}
