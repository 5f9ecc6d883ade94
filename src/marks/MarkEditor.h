// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/Types.h"
#include "marks/Mark.h"
#include "marks/MarkGeometry.h"
#include "marks/MarkList.h"

// The tools of the mark-up bar, after Select in the order of the mark kinds. Select picks marks to
// move, reshape, recolour or delete (and, off every mark, leaves the press to the picture's
// selection); each other tool places marks.
enum class TTool : uint8_t {
  Select,
  Rectangle,
  Ellipse,
  Line,
  Arrow,
  Pen,
  Highlighter,
  Text,
  Step,
  Solid,
  Pixelate,
  Blur,
};

// The kind of mark a tool places (Select places none: Rectangle is returned).
TMarkKind MarkKindOf(TTool tool);

// The widths and font sizes the tools offer lie within these.
constexpr int kMaxMarkWidth = 32;
constexpr int kMinMarkFontSize = 6;
constexpr int kMaxMarkFontSize = 200;

// What new marks take: the colour, width and font size the tools share.
struct TMarkStyle {
  TColor Color = clRed;
  int Width = 3;
  int FontSize = 16;
};

// What the pointer and the keyboard do to the marks with the chosen tool, all in picture pixels.
// The view hands it presses, drags, releases and typed text; the list tells the view, through its
// OnChange, which pixels to repaint.
class TMarkEditor {
 public:
  explicit TMarkEditor(TMarkList& marks) : marks_(marks) {}

  TTool Tool() const { return tool_; }
  // Ends any typing; a tool other than Select unselects.
  void SetTool(TTool tool);

  const TMarkStyle& Style() const { return style_; }
  // New marks take these; the selected mark takes them too.
  void SetColor(TColor color);
  void SetWidth(int width);
  void SetFontSize(int size);

  // The selected mark's index, or -1 (also once the list no longer holds it).
  int Selected() const;
  void Select(int index);

  // A press at p; tolerance is how near (picture pixels) a line or a handle must be to be hit,
  // the view's few screen pixels at its zoom. False when the press is not the editor's: the
  // Select tool off every mark and every handle of the selected one.
  bool Press(TPoint p, int tolerance);
  // The pointer, still pressed, at p.
  void Drag(TPoint p);
  void Release(TPoint p);
  bool Pressed() const { return pressed_; }

  // The Text tool's press puts a text mark there (or, on a text mark, edits that one) and typing
  // begins; typing goes into that mark until it ends.
  bool Typing() const { return TypingIndex() >= 0; }
  // The text mark being typed into, or -1.
  int TypingIndex() const { return typing_ < marks_.Count() ? typing_ : -1; }
  void Type(const std::string& utf8);
  void Backspace();
  // An empty text mark is removed when typing ends.
  void EndTyping();

  // The Delete key: the selected mark goes; false when none is selected.
  bool DeleteSelected();

  // Measures text as the painter draws it (the widgets' MeasureMarkText); set by the window.
  std::function<TPoint(const std::string& text, int fontSize)> MeasureText;

 private:
  TMarkList& marks_;
  TTool tool_ = TTool::Select;
  TMarkStyle style_;
  int selected_ = -1;
  int typing_ = -1;
  bool pressed_ = false;
  // What the press grabbed: a new mark being drawn, a whole mark moved, or one of its handles.
  enum class TGrab : uint8_t { None, New, Move, Handle } grab_ = TGrab::None;
  TMarkHandle handle_ = TMarkHandle::None;
  // The mark the press grabbed, and where the pointer was last (a new box's first corner).
  int grabbed_ = -1;
  TPoint anchor_{};
  TPoint last_{};
  TMark NewMark(TPoint p) const;
  void PressText(TPoint p, int tolerance);
  // Ends a new mark: one that covers nothing yet (a click with a box, line or arrow tool) goes.
  void FinishNew();
};
