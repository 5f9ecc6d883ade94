// SPDX-License-Identifier: GPL-3.0-or-later
// What the pointer and the keys do to the marks with each tool, without a window: marks drawn,
// picked, moved, reshaped, typed into and deleted, and clicks that leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marks/MarkEditor.h"
#include "marks/MarkGeometry.h"
#include "marks/MarkList.h"

namespace {

struct EditorTest : testing::Test {
  TMarkList marks;
  TMarkEditor editor{marks};
  std::vector<TRect> changes;

  EditorTest() {
    // Text is as wide as it is long, 10 pixels a byte, and always 20 high.
    editor.MeasureText = [](const std::string& text, int) {
      return TPoint{int(text.size()) * 10, 20};
    };
    marks.OnChange = [this](const TRect& area) { changes.push_back(area); };
  }

  void Stroke(TTool tool, std::vector<TPoint> points) {
    editor.SetTool(tool);
    editor.Press(points.front(), 2);
    for (size_t i = 1; i < points.size(); ++i) editor.Drag(points[i]);
    editor.Release(points.back());
  }
};

bool Contains(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}

}  // namespace

// Each drawing tool makes one mark of its kind in the style chosen, from the press to where the
// pointer is let go (a box from either corner), and the new mark is the selected one.
TEST_F(EditorTest, EachToolDrawsItsMarkFromPressToRelease) {
  editor.SetColor(RGBColor(1, 2, 3));
  editor.SetWidth(5);
  const struct {
    TTool tool;
    TMarkKind kind;
    std::vector<TPoint> stroke;
    std::vector<TPoint> points;
  } cases[] = {
      {TTool::Rectangle,
       TMarkKind::Rectangle,
       {{50, 40}, {30, 35}, {10, 20}},
       {{50, 40}, {10, 20}}},
      {TTool::Ellipse, TMarkKind::Ellipse, {{10, 20}, {50, 40}}, {{10, 20}, {50, 40}}},
      {TTool::Line, TMarkKind::Line, {{0, 0}, {7, 3}}, {{0, 0}, {7, 3}}},
      {TTool::Arrow, TMarkKind::Arrow, {{5, 5}, {9, 9}, {60, 5}}, {{5, 5}, {60, 5}}},
      {TTool::Pen, TMarkKind::Pen, {{1, 1}, {2, 2}, {2, 2}, {3, 1}}, {{1, 1}, {2, 2}, {3, 1}}},
      {TTool::Highlighter, TMarkKind::Highlighter, {{0, 9}, {30, 9}}, {{0, 9}, {30, 9}}},
      {TTool::Solid, TMarkKind::Solid, {{0, 0}, {3, 4}}, {{0, 0}, {3, 4}}},
      {TTool::Pixelate, TMarkKind::Pixelate, {{9, 9}, {0, 0}}, {{9, 9}, {0, 0}}},
      {TTool::Blur, TMarkKind::Blur, {{0, 0}, {30, 30}}, {{0, 0}, {30, 30}}},
      // A badge goes where it is pressed and follows a drag.
      {TTool::Step, TMarkKind::Step, {{20, 20}, {25, 22}}, {{25, 22}}},
  };
  for (const auto& c : cases) {
    Stroke(c.tool, c.stroke);
    const TMark& m = marks[marks.Count() - 1];
    EXPECT_EQ(m.Kind, c.kind) << int(c.tool);
    EXPECT_EQ(m.Points, c.points) << int(c.tool);
    EXPECT_EQ(m.Color, RGBColor(1, 2, 3));
    EXPECT_EQ(m.Width, 5);
    EXPECT_EQ(editor.Selected(), marks.Count() - 1);
    EXPECT_FALSE(editor.Pressed());
  }
  EXPECT_EQ(marks.Count(), 10);
}

// A click with a tool that draws from corner to corner leaves nothing; a click with the pen is a
// dot, and one with the badge tool a badge.
TEST_F(EditorTest, AClickLeavesOnlyWhatAPointCanBe) {
  for (TTool tool : {TTool::Rectangle, TTool::Ellipse, TTool::Line, TTool::Arrow, TTool::Solid,
                     TTool::Pixelate, TTool::Blur}) {
    Stroke(tool, {{7, 7}});
    EXPECT_TRUE(marks.Empty()) << int(tool);
    EXPECT_EQ(editor.Selected(), -1);
  }
  Stroke(TTool::Pen, {{7, 7}});
  Stroke(TTool::Step, {{9, 9}});
  ASSERT_EQ(marks.Count(), 2);
  EXPECT_EQ(marks[0].Points, std::vector<TPoint>({{7, 7}}));
  EXPECT_EQ(marks[1].Step, 1);
}

// The pen's strokes report only their newest stretch, not the whole path again: a long stroke
// repaints little per move.
TEST_F(EditorTest, APenStrokeReportsOnlyItsNewStretch) {
  editor.SetTool(TTool::Pen);
  editor.Press({0, 0}, 2);
  for (int x = 1; x <= 200; ++x) editor.Drag({x, 0});
  const TRect last = changes.back();
  EXPECT_LE(last.Right - last.Left, 40) << "a move repainted the path so far";
  EXPECT_TRUE(Contains(last, Rect(199, 0, 201, 1)));
  editor.Release({200, 0});
  EXPECT_EQ(marks[0].Points.size(), 201u);
}

// With Select, a press on a mark picks and moves it, on the picked mark's handle reshapes it, and
// off every mark unselects and is not the editor's (the picture's selection takes it).
TEST_F(EditorTest, SelectPicksMovesAndReshapes) {
  Stroke(TTool::Rectangle, {{10, 10}, {50, 40}});
  Stroke(TTool::Line, {{100, 100}, {150, 100}});
  editor.SetTool(TTool::Select);
  EXPECT_EQ(editor.Selected(), 1) << "the mark drawn last stays picked";

  // The rectangle's left edge, moved by (5, 3).
  EXPECT_TRUE(editor.Press({10, 25}, 2));
  EXPECT_EQ(editor.Selected(), 0);
  editor.Drag({12, 26});
  editor.Release({15, 28});
  EXPECT_EQ(PointsBox(marks[0]), Rect(15, 13, 56, 44));

  // Its bottom-right handle, then the line's end.
  EXPECT_TRUE(editor.Press({55, 43}, 2));
  editor.Release({70, 60});
  EXPECT_EQ(PointsBox(marks[0]), Rect(15, 13, 71, 61));
  EXPECT_TRUE(editor.Press({125, 101}, 2));
  EXPECT_EQ(editor.Selected(), 1);
  EXPECT_TRUE(editor.Press({150, 100}, 2));
  editor.Release({150, 130});
  EXPECT_EQ(marks[1].Points, std::vector<TPoint>({{100, 100}, {150, 130}}));

  // Inside the outline is off the rectangle: nothing picked, the press is not the editor's.
  EXPECT_FALSE(editor.Press({40, 40}, 2));
  EXPECT_EQ(editor.Selected(), -1);
  EXPECT_FALSE(editor.Pressed());
}

// Colour, width and font size go to new marks and to the selected one.
TEST_F(EditorTest, StyleChangesReachTheSelectedMark) {
  Stroke(TTool::Ellipse, {{0, 0}, {20, 20}});
  editor.SetColor(clBlue);
  editor.SetWidth(8);
  EXPECT_EQ(marks[0].Color, clBlue);
  EXPECT_EQ(marks[0].Width, 8);
  editor.SetTool(TTool::Select);
  editor.Select(-1);
  editor.SetColor(clWhite);
  EXPECT_EQ(marks[0].Color, clBlue) << "no mark selected: only new marks take it";
  EXPECT_EQ(editor.Style().Color, clWhite);
}

// Text is typed where the Text tool presses, character by character (several bytes in UTF-8 are
// one character to Backspace), measured as the painter draws it; a press on a text mark types on
// in it; a text left empty goes.
TEST_F(EditorTest, TextIsTypedInPlace) {
  editor.SetTool(TTool::Text);
  editor.SetFontSize(24);
  editor.Press({30, 40}, 2);
  editor.Release({30, 40});
  ASSERT_TRUE(editor.Typing());
  editor.Type("Hi ");
  editor.Type("мир");
  editor.Backspace();
  ASSERT_EQ(marks.Count(), 1);
  EXPECT_EQ(marks[0].Text, "Hi ми");
  EXPECT_EQ(marks[0].FontSize, 24);
  EXPECT_EQ(marks[0].Points, std::vector<TPoint>({{30, 40}}));
  EXPECT_EQ(marks[0].TextSize, (TPoint{70, 20}));
  editor.EndTyping();
  EXPECT_FALSE(editor.Typing());

  editor.Press({35, 45}, 2);
  EXPECT_EQ(editor.TypingIndex(), 0) << "a press on the text types on in it";
  editor.Type("!");
  EXPECT_EQ(marks[0].Text, "Hi ми!");

  // A new text elsewhere, left empty, goes when typing ends; so does one whose text is erased.
  editor.Press({200, 200}, 2);
  EXPECT_EQ(marks.Count(), 2);
  editor.SetTool(TTool::Text);
  EXPECT_EQ(marks.Count(), 1);
  editor.Press({35, 45}, 2);
  for (int i = 0; i < 10; ++i) editor.Backspace();
  editor.EndTyping();
  EXPECT_TRUE(marks.Empty());
}

// Delete takes the selected mark; the one being typed into stops taking keys.
TEST_F(EditorTest, DeleteTakesTheSelectedMark) {
  EXPECT_FALSE(editor.DeleteSelected());
  Stroke(TTool::Step, {{10, 10}});
  Stroke(TTool::Step, {{40, 10}});
  Stroke(TTool::Step, {{70, 10}});
  editor.SetTool(TTool::Select);
  editor.Press({10, 10}, 2);
  editor.Release({10, 10});
  EXPECT_TRUE(editor.DeleteSelected());
  ASSERT_EQ(marks.Count(), 2);
  EXPECT_EQ(marks[0].Step, 1) << "the badges are numbered down";
  EXPECT_EQ(editor.Selected(), -1);

  editor.SetTool(TTool::Text);
  editor.Press({100, 100}, 2);
  editor.Type("x");
  editor.Select(editor.TypingIndex());
  EXPECT_TRUE(editor.DeleteSelected());
  EXPECT_FALSE(editor.Typing());
  editor.Type("y");
  EXPECT_EQ(marks.Count(), 2);
}

// Marks taken away by others (Undo takes the last) are no longer selected or typed into.
TEST_F(EditorTest, MarksRemovedElsewhereAreLetGo) {
  editor.SetTool(TTool::Text);
  editor.Press({10, 10}, 2);
  editor.Type("a");
  marks.RemoveLast();
  EXPECT_FALSE(editor.Typing());
  EXPECT_EQ(editor.Selected(), -1);
  editor.Type("b");
  editor.Backspace();
  editor.Drag({5, 5});
  EXPECT_TRUE(marks.Empty());
}
