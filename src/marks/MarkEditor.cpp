// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/MarkEditor.h"

TMarkKind MarkKindOf(TTool tool) {
  switch (tool) {
    case TTool::Select:
    case TTool::Rectangle:
      return TMarkKind::Rectangle;
    case TTool::Ellipse:
      return TMarkKind::Ellipse;
    case TTool::Line:
      return TMarkKind::Line;
    case TTool::Arrow:
      return TMarkKind::Arrow;
    case TTool::Pen:
      return TMarkKind::Pen;
    case TTool::Highlighter:
      return TMarkKind::Highlighter;
    case TTool::Text:
      return TMarkKind::Text;
    case TTool::Step:
      return TMarkKind::Step;
    case TTool::Solid:
      return TMarkKind::Solid;
    case TTool::Pixelate:
      return TMarkKind::Pixelate;
    case TTool::Blur:
      return TMarkKind::Blur;
  }
  return TMarkKind::Rectangle;
}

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
  }
}
