// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing marks into a 3840 x 2160 picture: twenty marks of every kind (three of them redactions)
// flattened into the whole picture, as Save or Copy does, and the same marks drawn into a
// 1920 x 1080 part, as the view does for what it shows. Beside memcpy of the picture, the floor.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <cstdlib>

#include "core/Graphics.h"
#include "marks/MarkDrawing.h"
#include "marks/MarkList.h"
#include "widgets/MarkPainter.h"

namespace {

using bench_support::Picture;
using bench_support::Register;

TMark Make(TMarkKind kind, std::vector<TPoint> points, TColor colour, int width = 4) {
  TMark m;
  m.Kind = kind;
  m.Points = std::move(points);
  m.Color = colour;
  m.Width = width;
  m.Seed = 1;
  return m;
}

// Marks of the sizes a user draws on a 4K screenshot.
const TMarkList& Marks() {
  static const TMarkList list = [] {
    TMarkList l;
    l.Add(Make(TMarkKind::Blur, {{200, 200}, {899, 399}}, clBlack));
    l.Add(Make(TMarkKind::Pixelate, {{1200, 300}, {1699, 499}}, clBlack));
    l.Add(Make(TMarkKind::Solid, {{2500, 1800}, {2899, 1899}}, clBlack));
    l.Add(Make(TMarkKind::Rectangle, {{100, 100}, {999, 499}}, clRed));
    l.Add(Make(TMarkKind::Rectangle, {{2000, 1000}, {2599, 1399}}, clBlue));
    l.Add(Make(TMarkKind::Ellipse, {{1500, 800}, {2099, 1199}}, clRed));
    l.Add(Make(TMarkKind::Ellipse, {{300, 1500}, {599, 1799}}, clTeal));
    l.Add(Make(TMarkKind::Line, {{100, 2000}, {1900, 1700}}, clNavy));
    l.Add(Make(TMarkKind::Arrow, {{3000, 200}, {2400, 700}}, clRed, 6));
    l.Add(Make(TMarkKind::Arrow, {{3600, 2000}, {3000, 1500}}, clRed, 6));
    l.Add(Make(TMarkKind::Arrow, {{1000, 1000}, {1300, 1100}}, clMaroon, 3));
    std::vector<TPoint> path;
    for (int i = 0; i < 200; ++i) path.push_back({2800 + 3 * i, 900 + (i % 40) * 5});
    l.Add(Make(TMarkKind::Pen, path, clBlue));
    l.Add(Make(TMarkKind::Highlighter, {{400, 1000}, {1400, 1004}}, RGBColor(255, 240, 0)));
    l.Add(Make(TMarkKind::Highlighter, {{2000, 600}, {3200, 610}}, RGBColor(255, 240, 0)));
    for (int i = 0; i < 4; ++i) l.Add(Make(TMarkKind::Step, {{300 + 400 * i, 1300}}, clRed));
    for (int i = 0; i < 2; ++i) {
      TMark text = Make(TMarkKind::Text, {{1800 + 900 * i, 1900}}, clBlack);
      text.Text = "A note about this part of the picture";
      text.FontSize = 28;
      text.TextSize = MeasureMarkText(text.Text, text.FontSize);
      l.Add(text);
    }
    return l;
  }();
  return list;
}

void Flatten(benchmark::State& state) {
  bench_support::InPlaceOnPicture(state, [](TBitmap& b) { DrawMarks(b, Marks(), PaintMark); });
}

void ViewPart(benchmark::State& state) {
  TBitmap out;
  for (auto _ : state) {
    DrawMarksPart(Picture(), Rect(960, 540, 2880, 1620), Marks(), PaintMark, out);
    benchmark::DoNotOptimize(out.Bits());
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);  // the text marks' fonts
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register("memcpy", bench_support::MemcpyFloor, 5);
  Register("Flatten 20 marks", Flatten, 5);
  Register("View part 1920x1080", ViewPart, 5);
  bench_support::RatioReporter reporter("memcpy");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
