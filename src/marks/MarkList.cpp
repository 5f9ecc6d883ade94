// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/MarkList.h"

#include <algorithm>
#include <random>

namespace {

// Redaction noise nobody can know: the seed stays in memory only.
uint64_t RandomSeed() {
  std::random_device device;
  // Each call of the device yields 32 bits, so two of them fill the seed.
  const uint64_t seed = (uint64_t(device()) << 32) ^ device();
  // Zero means "no seed yet" to Add, so it must not be handed out.
  return seed != 0 ? seed : 1;
}

}  // namespace

void TMarkList::Changed(const TRect& area) {
  if (OnChange) OnChange(area);
}

int TMarkList::Add(TMark mark) {
  // The number is taken before the mark joins the list; afterwards the badge would count itself.
  if (mark.Kind == TMarkKind::Step) mark.Step = NextStep();
  if (IsRedaction(mark.Kind) && mark.Seed == 0) mark.Seed = RandomSeed();
  marks_.push_back(std::move(mark));
  Changed(MarkBounds(marks_.back()));
  return Count() - 1;
}

// Counting is enough because Delete closes every gap: with badges 1 to 3 present the next is 4.
int TMarkList::NextStep() const {
  return 1 + int(std::count_if(marks_.begin(), marks_.end(),
                               [](const TMark& m) { return m.Kind == TMarkKind::Step; }));
}

void TMarkList::Renumber() {
  int step = 0;
  for (TMark& m : marks_)
    if (m.Kind == TMarkKind::Step) m.Step = ++step;
}

void TMarkList::RemoveLast() {
  if (!marks_.empty()) Delete(Count() - 1);
}

void TMarkList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The bounds are read before the erase, after which index refers to the next mark or to none.
  TRect area = MarkBounds(marks_[size_t(index)]);
  const bool step = marks_[size_t(index)].Kind == TMarkKind::Step;
  marks_.erase(marks_.begin() + index);
  if (step) {
    // The badges after it show other numbers now.
    for (size_t i = size_t(index); i < marks_.size(); ++i)
      if (marks_[i].Kind == TMarkKind::Step) area = UnionRect(area, MarkBounds(marks_[i]));
    // Deleting badge 2 of 3 turns 3 into 2, so both places are in the area told.
    Renumber();
  }
  Changed(area);
}

void TMarkList::Clear() {
  TRect area;
  for (const TMark& m : marks_) area = UnionRect(area, MarkBounds(m));
  marks_.clear();
  // An empty list leaves the area empty, and nobody is told.
  if (area.Right > area.Left) Changed(area);
}

// Later marks lie on top, so the search runs from the end.
int TMarkList::HitTest(TPoint point, int tolerance) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (HitsMark(marks_[size_t(i)], point, tolerance)) return i;
  return -1;
}

// An index out of range is ignored here on behalf of the setters that go through it. The change
// must not add or delete marks, since the reference to the mark would no longer hold.
void TMarkList::Change(int index, const std::function<void(TMark&)>& change) {
  if (index < 0 || index >= Count()) return;
  TMark& mark = marks_[size_t(index)];
  const TRect before = MarkBounds(mark);
  change(mark);
  Changed(UnionRect(before, MarkBounds(mark)));
}

void TMarkList::Move(int index, int dx, int dy) {
  Change(index, [=](TMark& m) { MoveMark(m, dx, dy); });
}

void TMarkList::SetPoints(int index, std::vector<TPoint> points) {
  // The points can be captured by reference and moved because Change runs the function before it
  // returns.
  Change(index, [&](TMark& m) { m.Points = std::move(points); });
}

void TMarkList::AddPoint(int index, TPoint point) {
  if (index < 0 || index >= Count()) return;
  // Only the new stretch of the path is drawn anew: its last point to the new one, with the
  // mark's width around them.
  TMark& mark = marks_[size_t(index)];
  TMark stretch = mark;
  // The old last point is read before the new one is appended. A first point pairs with itself,
  // which gives the bounds of a dot.
  stretch.Points = {mark.Points.empty() ? point : mark.Points.back(), point};
  mark.Points.push_back(point);
  Changed(MarkBounds(stretch));
}

void TMarkList::DragHandle(int index, TMarkHandle handle, TPoint to) {
  // The :: picks the free function; without it the name would mean this method.
  Change(index, [=](TMark& m) { ::DragHandle(m, handle, to); });
}

void TMarkList::SetColor(int index, TColor color) {
  Change(index, [=](TMark& m) { m.Color = color; });
}

void TMarkList::SetWidth(int index, int width) {
  Change(index, [=](TMark& m) { m.Width = std::max(width, 1); });
}

// The list measures nothing: textSize must belong to this text and font size, as bounds and hits
// are worked out from it.
void TMarkList::SetText(int index, const std::string& text, int fontSize, TPoint textSize) {
  Change(index, [&](TMark& m) {
    m.Text = text;
    m.FontSize = fontSize;
    m.TextSize = textSize;
  });
}
