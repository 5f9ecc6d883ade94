// SPDX-License-Identifier: GPL-3.0-or-later
// Marks over the document's picture: drawing them in takes the one snapshot, Undo takes marks back
// while there are any, and what is saved of a redacted area keeps none of its pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "picture/PictureDocument.h"
#include "pixels/QuarterTurns.h"
#include "support/TestSupport.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;

namespace {

// Stands in for the widgets' painter: the mark's first point takes its colour.
void PaintFirstPoint(TBitmap& rows, TPoint origin, const TMark& mark) {
  const TPoint p = mark.Points.front();
  rows.SetPixel(p.X - origin.X, p.Y - origin.Y, mark.Color);
}

TMark Make(TMarkKind kind, std::vector<TPoint> points, TColor colour = clRed) {
  TMark m;
  m.Kind = kind;
  m.Points = std::move(points);
  m.Color = colour;
  return m;
}

struct Document : TPictureDocument {
  explicit Document(const TBitmap& picture) {
    MarkPainter = PaintFirstPoint;
    SetPicture(picture);
    OnChange = [this](TPictureChange change) { changes.push_back(change); };
  }
  std::vector<TPictureChange> changes;
};

TBitmap Marked(const TBitmap& picture, const TMarkList& marks) {
  TBitmap b(picture);
  DrawMarks(b, marks, PaintFirstPoint);
  return b;
}

void AddMarks(TPictureDocument& d) {
  d.Marks().Add(Make(TMarkKind::Line, {{1, 1}, {5, 1}}, clBlue));
  d.Marks().Add(Make(TMarkKind::Solid, {{2, 3}, {4, 5}}, clMaroon));
}

}  // namespace

TEST(DocumentMarks, FlatteningDrawsTheMarksInOnceAndUndoBringsThePictureBeforeThem) {
  const TBitmap picture = PatternBitmap(9, 7, 2);
  Document d(picture);
  AddMarks(d);
  const TBitmap expected = Marked(picture, d.Marks());
  EXPECT_EQ(expected.Pixel(1, 1), clBlue);
  EXPECT_EQ(expected.Pixel(3, 4), clMaroon);

  ASSERT_TRUE(d.FlattenMarks());
  EXPECT_TRUE(SamePixels(expected, d.Picture()));
  EXPECT_TRUE(SamePixels(picture, d.Snapshot()));
  EXPECT_TRUE(d.Marks().Empty());
  EXPECT_EQ(d.changes, std::vector<TPictureChange>{TPictureChange::Pixels});
  EXPECT_FALSE(d.FlattenMarks());
  EXPECT_EQ(d.changes.size(), 1u);

  d.Undo();
  EXPECT_TRUE(SamePixels(picture, d.Picture()));
}

// While marks exist Undo takes back the last one and leaves the picture and its snapshot alone.
TEST(DocumentMarks, UndoTakesBackTheLastMarkWhileThereAreMarks) {
  const TBitmap picture = PatternBitmap(9, 7, 3);
  Document d(picture);
  d.Apply([](TBitmap& work) { work.SetPixel(0, 0, clWhite); });
  const TBitmap applied(d.Picture());
  AddMarks(d);
  d.changes.clear();
  d.Undo();
  ASSERT_EQ(d.Marks().Count(), 1);
  EXPECT_EQ(d.Marks()[0].Kind, TMarkKind::Line);
  d.Undo();
  EXPECT_TRUE(d.Marks().Empty());
  EXPECT_TRUE(d.changes.empty());
  EXPECT_TRUE(SamePixels(applied, d.Picture()));
  d.Undo();  // now the picture's own Undo
  EXPECT_TRUE(SamePixels(picture, d.Picture()));
}

// Every command that takes the snapshot draws the marks in first and takes no snapshot of its own:
// it works on the marked picture, and one Undo brings back the picture from before the marks.
TEST(DocumentMarks, CommandsWorkOnTheMarkedPictureAndOneUndoGoesBackBeforeTheMarks) {
  const TBitmap picture = PatternBitmap(9, 7, 4);
  TempDir dir;
  const struct {
    const char* name;
    std::function<void(TPictureDocument&)> command;
  } cases[] = {
      {"apply", [](TPictureDocument& d) { d.Apply([](TBitmap& w) { w.SetPixel(0, 0, 0); }); }},
      {"apply on a selection",
       [](TPictureDocument& d) {
         d.SetSelection(Rect(1, 1, 6, 6));
         d.Apply([](TBitmap& w) { w.SetPixel(0, 0, 0); });
       }},
      {"turn", [](TPictureDocument& d) { d.Turn(Rotate90CW); }},
      {"copy rects",
       [](TPictureDocument& d) {
         d.CopyRects({{Rect(0, 0, 2, 2), Rect(3, 3, 5, 5)}});
       }},
      {"crop",
       [](TPictureDocument& d) {
         d.SetSelection(Rect(1, 0, 8, 6));
         d.Crop();
       }},
      {"resize", [](TPictureDocument& d) { d.Resize(18, 14, true); }},
      {"save as", [&](TPictureDocument& d) { d.SaveAs(dir.File("marked.png")); }},
      {"edit", [](TPictureDocument& d) { d.Edit([](TBitmap& p) { p.SetPixel(2, 2, 0); }); }},
      {"picture out", [](TPictureDocument& d) { d.PictureOut(); }},
  };
  for (const auto& c : cases) {
    Document marked(picture);
    AddMarks(marked);
    Document plain(Marked(picture, marked.Marks()));
    c.command(marked);
    c.command(plain);
    EXPECT_TRUE(marked.Marks().Empty()) << c.name;
    EXPECT_TRUE(SamePixels(plain.Picture(), marked.Picture())) << c.name;
    EXPECT_TRUE(SamePixels(picture, marked.Snapshot())) << c.name;
    marked.Undo();
    EXPECT_TRUE(SamePixels(picture, marked.Picture())) << c.name;
  }
}

// A picture that replaces the one marked hands the marked picture over before the marks go; a
// replacement without marks hands over nothing.
TEST(DocumentMarks, APictureThatReplacesTheOneMarkedHandsItOverWithTheMarksDrawnIn) {
  TempDir dir;
  const std::string file = dir.File("other.png");
  Document(PatternBitmap(5, 5, 9)).SaveAs(file);
  const TBitmap picture = PatternBitmap(9, 7, 5);
  const struct {
    const char* name;
    std::function<void(TPictureDocument&)> replace;
    bool pictureStays;
  } cases[] = {
      {"capture", [](TPictureDocument& d) { d.TakeCapture(PatternBitmap(4, 4, 6)); }, false},
      {"new picture", [](TPictureDocument& d) { d.TakeNewPicture(PatternBitmap(4, 4, 7)); }, false},
      {"open", [&](TPictureDocument& d) { d.Open(file); }, false},
      {"open a file that cannot be read",
       [&](TPictureDocument& d) { EXPECT_ANY_THROW(d.Open(dir.File("missing.png"))); }, true},
      {"leave", [](TPictureDocument& d) { d.LeaveMarks(); }, false},
  };
  for (const auto& c : cases) {
    Document d(picture);
    std::vector<TBitmap> left;
    d.OnMarksLeft = [&left](TBitmap flattened) { left.push_back(std::move(flattened)); };
    c.replace(d);
    EXPECT_TRUE(left.empty()) << c.name << ": no marks, nothing handed over";
    if (!c.pictureStays) d.SetPicture(picture);
    AddMarks(d);
    const TBitmap expected = Marked(picture, d.Marks());
    c.replace(d);
    EXPECT_EQ(d.Marks().Empty(), !c.pictureStays) << c.name;
    ASSERT_EQ(left.size(), c.pictureStays ? 0u : 1u) << c.name;
    if (!c.pictureStays) {
      EXPECT_TRUE(SamePixels(expected, left[0])) << c.name;
    }
  }
}

// The saved file holds none of the redacted area's pixels, and all the others as they were.
TEST(DocumentMarks, ASavedFileKeepsNoPixelOfARedactedArea) {
  const TBitmap picture = PatternBitmap(80, 60, 8);
  const TRect area = Rect(13, 9, 70, 50);
  TempDir dir;
  for (TMarkKind kind : {TMarkKind::Solid, TMarkKind::Pixelate, TMarkKind::Blur})
    for (const char* file : {"redacted.png", "redacted.bmp"}) {
      Document d(picture);
      d.Marks().Add(
          Make(kind, {{area.Left, area.Top}, {area.Right - 1, area.Bottom - 1}}, clBlack));
      d.SaveAs(dir.File(file));
      TPictureDocument saved;
      saved.Open(dir.File(file));
      int kept = 0, changedOutside = 0;
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
          const bool same = saved.Picture().Pixel(x, y) == picture.Pixel(x, y);
          const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
          (inside ? kept : changedOutside) += inside ? same : !same;
        }
      EXPECT_EQ(kept, 0) << int(kind) << " " << file;
      EXPECT_EQ(changedOutside, 0) << int(kind) << " " << file;
      EXPECT_TRUE(SamePixels(picture, d.Snapshot())) << int(kind) << " " << file;
    }
}
