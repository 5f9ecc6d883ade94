// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/MarkGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A negative by shrinks the rectangle; shrunk past its middle it turns over, and Inside then finds
// no point in it.
TRect Grown(TRect r, int by) {
  return Rect(r.Left - by, r.Top - by, r.Right + by, r.Bottom + by);
}

// Left and top belong to the rectangle, right and bottom do not: a box from 2 to 5 holds x = 2, 3
// and 4.
bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Distance from pixel p's centre to the segment between the centres of a and b.
double SegmentDistance(TPoint p, TPoint a, TPoint b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  // t is where p projects onto the segment, 0 at a and 1 at b. When a and b are the same point
  // there is no direction to divide by, so t stays 0 and the result is the plain distance to a;
  // HitsMark relies on this for badges and arrow heads.
  double t = length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

double PathDistance(const std::vector<TPoint>& points, TPoint p) {
  // One point makes no segment, so the loop would leave the distance infinite and a dot could not
  // be hit.
  if (points.size() == 1) return SegmentDistance(p, points[0], points[0]);
  double best = INFINITY;
  for (size_t i = 1; i < points.size(); ++i)
    best = std::min(best, SegmentDistance(p, points[i - 1], points[i]));
  return best;
}

// The distance from p to the ellipse through the middle of the outline in box, measured along the
// ray from its centre: near enough to the true distance for picking a mark.
double EllipseDistance(const TRect& box, int width, TPoint p) {
  // The half axes reach the middle of the outline: a box 21 wide with a width of 3 gives 10.5 -
  // 1.5 = 9. The floor of 0.5 keeps the divisions below valid when the outline is as thick as the
  // box.
  const double a = std::max(box.Width() / 2.0 - width / 2.0, 0.5);
  const double b = std::max(box.Height() / 2.0 - width / 2.0, 0.5);
  const double qx = p.X + 0.5 - (box.Left + box.Right) / 2.0;
  const double qy = p.Y + 0.5 - (box.Top + box.Bottom) / 2.0;
  // d is 1 on the ellipse, smaller inside and larger outside.
  const double d = std::hypot(qx / a, qy / b);
  // The centre has no ray to measure along, and d would be a zero divisor; the shorter half axis
  // is the distance there.
  if (d == 0) return std::min(a, b);
  // The ray meets the ellipse at q / d, so the gap is |q| times |d - 1| / d. With a = 10 and q =
  // (15, 0), d is 1.5 and the gap 0.5 * 15 / 1.5 = 5.
  return std::abs(d - 1) * std::hypot(qx, qy) / d;
}

}  // namespace

TRect UnionRect(const TRect& a, const TRect& b) {
  // Empty rectangles are skipped rather than merged, since their coordinates would otherwise
  // stretch the result, for instance to the origin.
  if (a.Right <= a.Left || a.Bottom <= a.Top) return b;
  if (b.Right <= b.Left || b.Bottom <= b.Top) return a;
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

TRect IntersectRect(const TRect& a, const TRect& b) {
  const TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                       std::min(a.Bottom, b.Bottom));
  // Rectangles that merely share an edge have no common pixel, so they give the empty rectangle
  // too.
  return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{};
}

TRect PointsBox(const TMark& mark) {
  if (mark.Points.empty()) return TRect{};
  TRect r = Rect(mark.Points[0].X, mark.Points[0].Y, mark.Points[0].X, mark.Points[0].Y);
  for (const TPoint& p : mark.Points) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  // The points are pixels inside the box while its right and bottom are exclusive: x from 2 to 5
  // gives Right = 6. Without this a horizontal line or a single dot would have an empty box, which
  // UnionRect drops.
  ++r.Right;
  ++r.Bottom;
  return r;
}

TRect MarkBounds(const TMark& mark) {
  if (mark.Points.empty()) return TRect{};
  const TPoint at = mark.Points[0];
  switch (mark.Kind) {
    case TMarkKind::Solid:
    case TMarkKind::Pixelate:
    case TMarkKind::Blur:
      return PointsBox(mark);
    case TMarkKind::Rectangle:
    case TMarkKind::Ellipse:
      return Grown(PointsBox(mark), 1);
    case TMarkKind::Line:
    case TMarkKind::Pen:
      // A square end reaches half the width beyond its point, diagonally up to 0.71 of it.
      return Grown(PointsBox(mark), mark.Width + 1);
    case TMarkKind::Arrow:
      // A head longer than the arrow reaches back past its tail.
      return Grown(PointsBox(mark), std::max(mark.Width, ArrowHeadLength(mark.Width)) + 1);
    case TMarkKind::Highlighter:
      return Grown(PointsBox(mark), HighlighterWidth(mark.Width) / 2 + 1);
    case TMarkKind::Text:
      return Grown(Rect(at.X, at.Y, at.X + mark.TextSize.X, at.Y + mark.TextSize.Y), 2);
    case TMarkKind::Step: {
      const int r = StepRadius(mark.Width) + 1;
      // The centre pixel counts as well, hence the extra 1 at right and bottom: r = 13 gives a box
      // 27 pixels wide.
      return Rect(at.X - r, at.Y - r, at.X + r + 1, at.Y + r + 1);
    }
  }
  return TRect{};
}

bool HitsMark(const TMark& mark, TPoint p, int tolerance) {
  if (mark.Points.empty()) return false;
  // Strokes are centred on their path, so only half the width lies on either side.
  const double half = mark.Width / 2.0 + tolerance;
  switch (mark.Kind) {
    case TMarkKind::Solid:
    case TMarkKind::Pixelate:
    case TMarkKind::Blur:
    case TMarkKind::Text:
      // For text, MarkBounds already adds 2 pixels, so the hit area reaches tolerance + 2 beyond
      // the measured text.
      return Inside(Grown(MarkBounds(mark), tolerance), p);
    case TMarkKind::Rectangle: {
      const TRect box = PointsBox(mark);
      // A hit is in the grown box but not in the hole within the outline. For x from 0 to 20,
      // width 3 and tolerance 2, the hole spans 5 to 15. In a small box the hole turns over and
      // holds nothing, so the whole box hits.
      return Inside(Grown(box, tolerance), p) && !Inside(Grown(box, -mark.Width - tolerance), p);
    }
    case TMarkKind::Ellipse:
      return EllipseDistance(PointsBox(mark), mark.Width, p) <= half;
    case TMarkKind::Line:
    case TMarkKind::Pen:
      return PathDistance(mark.Points, p) <= half;
    case TMarkKind::Highlighter:
      return PathDistance(mark.Points, p) <= HighlighterWidth(mark.Width) / 2.0 + tolerance;
    case TMarkKind::Arrow:
      // The head is treated as a disc around the last point, with the head's length as its radius,
      // whichever way the arrow points.
      return PathDistance(mark.Points, p) <= half ||
             SegmentDistance(p, mark.Points.back(), mark.Points.back()) <=
                 ArrowHeadLength(mark.Width) + tolerance;
    case TMarkKind::Step:
      return SegmentDistance(p, mark.Points[0], mark.Points[0]) <=
             StepRadius(mark.Width) + tolerance;
  }
  return false;
}

namespace {

bool HasBoxHandles(TMarkKind kind) {
  return IsBoxKind(kind) || kind == TMarkKind::Pen || kind == TMarkKind::Highlighter;
}

}  // namespace

std::vector<std::pair<TMarkHandle, TPoint>> MarkHandles(const TMark& mark) {
  if (mark.Points.empty()) return {};
  if (mark.Kind == TMarkKind::Line || mark.Kind == TMarkKind::Arrow)
    return {{TMarkHandle::Start, mark.Points.front()}, {TMarkHandle::End, mark.Points.back()}};
  if (!HasBoxHandles(mark.Kind)) return {};
  const TRect box = PointsBox(mark);
  // Handles sit on the outermost pixels of the box, so the exclusive edges step back by 1.
  // DragHandle converts the same way; the two must agree, or grabbing a corner handle without
  // moving it would resize the mark.
  const int l = box.Left, t = box.Top, r = box.Right - 1, b = box.Bottom - 1;
  const int mx = (l + r) / 2, my = (t + b) / 2;
  return {{TMarkHandle::TopLeft, {l, t}},     {TMarkHandle::Top, {mx, t}},
          {TMarkHandle::TopRight, {r, t}},    {TMarkHandle::Right, {r, my}},
          {TMarkHandle::BottomRight, {r, b}}, {TMarkHandle::Bottom, {mx, b}},
          {TMarkHandle::BottomLeft, {l, b}},  {TMarkHandle::Left, {l, my}}};
}

TMarkHandle HandleAt(const TMark& mark, TPoint p, int tolerance) {
  // The search does not stop at the first match, so the last one wins: on a line whose ends
  // coincide that is End, which lets it be pulled out again.
  TMarkHandle found = TMarkHandle::None;
  for (const auto& [handle, at] : MarkHandles(mark))
    if (std::abs(p.X - at.X) <= tolerance && std::abs(p.Y - at.Y) <= tolerance) found = handle;
  return found;
}

namespace {

// The box's edges (right and bottom included) after handle went to point `to`.
void MoveEdges(TMarkHandle handle, TPoint to, int& l, int& t, int& r, int& b) {
  // Edge middles take one coordinate of the pointer and ignore the other. The edges may come out
  // crossed; DragHandle deals with that.
  switch (handle) {
    case TMarkHandle::TopLeft:
      l = to.X, t = to.Y;
      break;
    case TMarkHandle::Top:
      t = to.Y;
      break;
    case TMarkHandle::TopRight:
      r = to.X, t = to.Y;
      break;
    case TMarkHandle::Right:
      r = to.X;
      break;
    case TMarkHandle::BottomRight:
      r = to.X, b = to.Y;
      break;
    case TMarkHandle::Bottom:
      b = to.Y;
      break;
    case TMarkHandle::BottomLeft:
      l = to.X, b = to.Y;
      break;
    case TMarkHandle::Left:
      l = to.X;
      break;
    default:
      break;
  }
}

// Where v of the span from0..to0 goes on the span from1..to1 (which may be turned over).
int Stretch(int v, int from0, int to0, int from1, int to1) {
  // A flat span has no scale and would divide by zero, so its points shift along with the first
  // edge instead.
  if (to0 == from0) return v + (from1 - from0);
  // A turned-over span mirrors the points: v = 2 of 0..10 on 20..0 gives 20 + 2 * -20 / 10 = 16.
  // The arithmetic is in double so that the result is rounded to the nearest pixel, not cut off.
  return from1 + int(std::lround(double(v - from0) * (to1 - from1) / (to0 - from0)));
}

}  // namespace

void DragHandle(TMark& mark, TMarkHandle handle, TPoint to) {
  if (mark.Points.empty()) return;
  if (mark.Kind == TMarkKind::Line || mark.Kind == TMarkKind::Arrow) {
    if (handle == TMarkHandle::Start) mark.Points.front() = to;
    if (handle == TMarkHandle::End) mark.Points.back() = to;
    return;
  }
  if (!HasBoxHandles(mark.Kind)) return;
  const TRect box = PointsBox(mark);
  const int l0 = box.Left, t0 = box.Top, r0 = box.Right - 1, b0 = box.Bottom - 1;
  int l = l0, t = t0, r = r0, b = b0;
  MoveEdges(handle, to, l, t, r, b);
  if (IsBoxKind(mark.Kind)) {
    // Crossed edges are sorted, so the first point is again the top left corner: with edges 0 and
    // 10, Left dragged to 15 stores 10 and 15.
    mark.Points = {{std::min(l, r), std::min(t, b)}, {std::max(l, r), std::max(t, b)}};
    return;
  }
  // Here the edges stay unsorted, because their crossing is what makes Stretch mirror the path.
  for (TPoint& p : mark.Points) p = {Stretch(p.X, l0, r0, l, r), Stretch(p.Y, t0, b0, t, b)};
}

void MoveMark(TMark& mark, int dx, int dy) {
  // Boxes, bounds and handles are worked out from the points, so they follow without further
  // updates.
  for (TPoint& p : mark.Points) p = {p.X + dx, p.Y + dy};
}
