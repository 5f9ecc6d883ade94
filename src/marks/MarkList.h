// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "marks/Mark.h"
#include "marks/MarkGeometry.h"

// The marks over a picture while they are still marks, bottom to top in the order they were
// placed. Editing a mark (moving, reshaping, recolouring) keeps its place in the order.
//
// Step badges are numbered 1, 2, 3 ... in that order, counting badges only: a new badge takes
// the next number, and deleting one (or taking the last one back) numbers the later ones down,
// so the numbers shown are always 1 to the number of badges, with no gap.
class TMarkList {
 public:
  // Told, after every change, the picture pixels whose drawing changed (old and new places).
  std::function<void(const TRect& area)> OnChange;

  int Count() const { return int(marks_.size()); }
  bool Empty() const { return marks_.empty(); }
  const TMark& operator[](int index) const { return marks_[size_t(index)]; }
  const std::vector<TMark>& Items() const { return marks_; }

  // Puts a mark on top and returns its index. A badge gets the next number; a redaction without
  // a seed gets one at random.
  int Add(TMark mark);
  // The number the next badge will get.
  int NextStep() const;
  // Takes back the mark placed last (Undo while marks exist).
  void RemoveLast();
  void Delete(int index);
  void Clear();

  // The topmost mark that point hits within tolerance (picture pixels), else -1.
  int HitTest(TPoint point, int tolerance) const;
  void Move(int index, int dx, int dy);
  // A mark being drawn: its points replaced, or one more point on its path.
  void SetPoints(int index, std::vector<TPoint> points);
  void AddPoint(int index, TPoint point);
  void DragHandle(int index, TMarkHandle handle, TPoint to);
  void SetColor(int index, TColor color);
  void SetWidth(int index, int width);
  // A text mark's text and font size, with the box the painter's font measures for them.
  void SetText(int index, const std::string& text, int fontSize, TPoint textSize);

 private:
  void Renumber();
  void Changed(const TRect& area);
  // Changes one mark and tells both its old and its new place.
  void Change(int index, const std::function<void(TMark&)>& change);

  std::vector<TMark> marks_;
};
