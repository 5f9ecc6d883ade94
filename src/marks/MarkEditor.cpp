// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/MarkEditor.h"

// Each tool after Select places the kind of its own name: the two lists keep one order.
static_assert(uint8_t(TTool::Rectangle) == uint8_t(TMarkKind::Rectangle) + 1);
static_assert(uint8_t(TTool::Blur) == uint8_t(TMarkKind::Blur) + 1);
// With both ends and Text pinned, a kind added before Blur to only one enum stops the build.
static_assert(uint8_t(TTool::Text) == uint8_t(TMarkKind::Text) + 1);

// Shifts by one: Text is 7 as a tool and 6 as a kind. Select has no kind and gets Rectangle only
// as a filler; Press never creates a mark with it.
TMarkKind MarkKindOf(TTool tool) {
  return tool == TTool::Select ? TMarkKind::Rectangle : TMarkKind(uint8_t(tool) - 1);
}

// An index past the end of the list counts as no selection, so callers check this before they use
// selected_.
int TMarkEditor::Selected() const {
  return selected_ < marks_.Count() ? selected_ : -1;
}

void TMarkEditor::Select(int index) {
  selected_ = index >= 0 && index < marks_.Count() ? index : -1;
}

void TMarkEditor::SetTool(TTool tool) {
  EndTyping();
  tool_ = tool;
  if (tool != TTool::Select) Select(-1);
}

void TMarkEditor::SetColor(TColor color) {
  style_.Color = color;
  if (Selected() >= 0) marks_.SetColor(selected_, color);
}

void TMarkEditor::SetWidth(int width) {
  style_.Width = width;
  if (Selected() >= 0) marks_.SetWidth(selected_, width);
}

void TMarkEditor::SetFontSize(int size) {
  style_.FontSize = size;
  const int s = Selected();
  if (s < 0 || marks_[s].Kind != TMarkKind::Text) return;
  const TMark& m = marks_[s];
  marks_.SetText(s, m.Text, size, MeasureText ? MeasureText(m.Text, size) : m.TextSize);
}

void TMarkEditor::EndTyping() {
  const int t = typing_;
  typing_ = -1;
  if (t < 0 || t >= marks_.Count()) return;
  if (marks_[t].Text.empty()) {
    marks_.Delete(t);
    if (selected_ == t) selected_ = -1;
    // Marks after the deleted one move down by one: deleting 2 turns a selected_ of 4 into 3.
    if (selected_ > t) --selected_;
  }
}

TMark TMarkEditor::NewMark(TPoint p) const {
  TMark mark;
  mark.Kind = MarkKindOf(tool_);
  mark.Color = style_.Color;
  mark.Width = style_.Width;
  mark.FontSize = style_.FontSize;
  mark.Points = {p};
  // Two-point kinds start with both at the press, so a click without a drag leaves equal ends and
  // FinishNew removes it.
  if (IsBoxKind(mark.Kind) || mark.Kind == TMarkKind::Line || mark.Kind == TMarkKind::Arrow)
    mark.Points.push_back(p);
  if (mark.Kind == TMarkKind::Text && MeasureText) mark.TextSize = MeasureText("", style_.FontSize);
  return mark;
}

bool TMarkEditor::Press(TPoint p, int tolerance) {
  // Comes before any hit test, because it may delete an empty text mark and so shift the indices
  // of the marks after it.
  EndTyping();
  pressed_ = false;
  grab_ = TGrab::None;
  anchor_ = last_ = p;
  if (tool_ == TTool::Text) {
    PressText(p, tolerance);
    return true;
  }
  if (tool_ == TTool::Select) {
    const int selected = Selected();
    // The selected mark's handles are tried before the marks themselves, so they stay reachable
    // where another mark lies over them.
    const TMarkHandle handle =
        selected >= 0 ? HandleAt(marks_[selected], p, tolerance) : TMarkHandle::None;
    if (handle != TMarkHandle::None) {
      grab_ = TGrab::Handle;
      handle_ = handle;
      grabbed_ = selected;
    } else {
      const int hit = marks_.HitTest(p, tolerance);
      Select(hit);
      if (hit < 0) return false;
      grab_ = TGrab::Move;
      grabbed_ = hit;
    }
    pressed_ = true;
    return true;
  }
  grabbed_ = marks_.Add(NewMark(p));
  selected_ = grabbed_;
  // A badge is placed by the press; dragging it on moves it.
  grab_ = tool_ == TTool::Step ? TGrab::Move : TGrab::New;
  pressed_ = true;
  return true;
}

void TMarkEditor::PressText(TPoint p, int tolerance) {
  // A press on a text mark types on in it; anywhere else starts a new one.
  const int hit = marks_.HitTest(p, tolerance);
  if (hit >= 0 && marks_[hit].Kind == TMarkKind::Text) {
    typing_ = selected_ = hit;
    return;
  }
  typing_ = selected_ = marks_.Add(NewMark(p));
}

void TMarkEditor::Drag(TPoint p) {
  if (!pressed_ || grabbed_ < 0 || grabbed_ >= marks_.Count()) return;
  switch (grab_) {
    case TGrab::New: {
      const TMarkKind kind = marks_[grabbed_].Kind;
      if (kind == TMarkKind::Pen || kind == TMarkKind::Highlighter) {
        if (!(p == marks_[grabbed_].Points.back())) marks_.AddPoint(grabbed_, p);
      } else {
        marks_.SetPoints(grabbed_, {anchor_, p});
      }
      break;
    }
    case TGrab::Move:
      // Move takes a step, not a position, so each call passes the distance from last_: from X 10
      // to 14 it moves by 4.
      if (!(p == last_)) marks_.Move(grabbed_, p.X - last_.X, p.Y - last_.Y);
      break;
    case TGrab::Handle:
      marks_.DragHandle(grabbed_, handle_, p);
      break;
    case TGrab::None:
      break;
  }
  last_ = p;
}

void TMarkEditor::Release(TPoint p) {
  if (!pressed_) return;
  // Counts the release point as a last drag, before pressed_ is cleared, since Drag does nothing
  // without it.
  Drag(p);
  pressed_ = false;
  if (grab_ == TGrab::New) FinishNew();
  grab_ = TGrab::None;
  grabbed_ = -1;
}

void TMarkEditor::FinishNew() {
  if (grabbed_ < 0 || grabbed_ >= marks_.Count()) return;
  const TMark& mark = marks_[grabbed_];
  // A pen or highlighter stroke may be a single dot; the other kinds need two different ends or
  // are removed, even when dragged away and back to the start.
  const bool spans = mark.Kind == TMarkKind::Pen || mark.Kind == TMarkKind::Highlighter ||
                     !(mark.Points.front() == mark.Points.back());
  if (spans) return;
  marks_.Delete(grabbed_);
  if (selected_ == grabbed_) selected_ = -1;
}

void TMarkEditor::Type(const std::string& utf8) {
  const int t = TypingIndex();
  if (t < 0 || utf8.empty()) return;
  const TMark& mark = marks_[t];
  const std::string text = mark.Text + utf8;
  marks_.SetText(t, text, mark.FontSize,
                 MeasureText ? MeasureText(text, mark.FontSize) : mark.TextSize);
}

void TMarkEditor::Backspace() {
  const int t = TypingIndex();
  if (t < 0 || marks_[t].Text.empty()) return;
  const TMark& mark = marks_[t];
  // One character, however many bytes it takes in UTF-8.
  size_t end = mark.Text.size() - 1;
  while (end > 0 && (uint8_t(mark.Text[end]) & 0xC0) == 0x80) --end;
  // For a two-byte last character in a three-byte text, end goes from 2 to 1, and the one byte
  // before it stays.
  const std::string text = mark.Text.substr(0, end);
  marks_.SetText(t, text, mark.FontSize,
                 MeasureText ? MeasureText(text, mark.FontSize) : mark.TextSize);
}

bool TMarkEditor::DeleteSelected() {
  const int s = Selected();
  if (s < 0) return false;
  // The typing index is dropped when its own mark goes and lowered when an earlier one does.
  if (typing_ == s) typing_ = -1;
  if (typing_ > s) --typing_;
  // Ends a drag under way, whose grabbed_ could otherwise name a different mark after the
  // deletion.
  if (pressed_) pressed_ = false;
  marks_.Delete(s);
  selected_ = -1;
  return true;
}
