// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's way into the view on a 3840 x 2160 picture, beside memcpy of the same bytes, and
// the view's paint of it at a zoom.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstring>
#include <memory>
#include <string>

#include "FormBenchScreen.h"
#include "app/MainWindow.h"
#include "core/Canvas.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"

namespace {

constexpr int kW = 3840, kH = 2160;

TBitmap Picture() {
  TBitmap b(kW, kH);
  // The top byte of the low 32 bits of the product scatters neighbouring values: the first three
  // bytes are 0, 158 and 60. Writing the whole buffer also keeps first-touch page faults out of
  // the timed loops.
  for (size_t i = 0; i < b.SizeInBytes(); ++i) b.Bits()[i] = uint8_t(i * 2654435761u >> 24);
  return b;
}

void BM_Memcpy(benchmark::State& state) {
  TBitmap src = Picture(), dst = Picture();
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), src.SizeInBytes());
    // Makes the compiler treat the copied bytes as read, so it can't drop a copy whose result
    // nothing uses.
    benchmark::ClobberMemory();
  }
}

void BM_Assign(benchmark::State& state) {
  TBitmap src = Picture(), dst = Picture();
  for (auto _ : state) {
    dst.Assign(src);
    benchmark::ClobberMemory();
  }
}

void BM_CopyRectSameSize(benchmark::State& state) {
  TBitmap src = Picture(), dst = Picture();
  for (auto _ : state) {
    CopyRect(dst, Rect(0, 0, kW, kH), src, Rect(0, 0, kW, kH));
    benchmark::ClobberMemory();
  }
}

void BM_CopyRectMirroredOntoItself(benchmark::State& state) {
  TBitmap b = Picture();
  TCanvasScratch scratch;
  for (auto _ : state) {
    // Left and right of the source are swapped, which asks for a mirrored copy, and both sides are
    // one bitmap. Each pass mirrors what the last one left, so the work stays the same.
    CopyRect(b, Rect(0, 0, kW, kH), b, Rect(kW, 0, 0, kH), scratch);
    benchmark::ClobberMemory();
  }
}

void BM_ShowPicture(benchmark::State& state) {
  // The empty hook takes any message without showing it, as nobody is there to close a box.
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  CreatePictureObjects();
  auto form = std::make_unique<TForm1>();
  TBitmap b = Picture();
  // One untimed call first, so that the loop measures replacing a shown picture, not the first
  // showing.
  form->ShowPicture(b);
  for (auto _ : state) {
    form->ShowPicture(b);
    benchmark::ClobberMemory();
  }
}

// One paint of the view (the scroll box of a 1600 x 1000 window) over a 4K picture with a
// selection, at the zoom in percent the argument gives, scrolled to the middle.
void BM_PaintView(benchmark::State& state) {
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  CreatePictureObjects();
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  form->resize(1600, 1000);
  QApplication::processEvents();
  form->ShowPicture(Picture());
  // At 800 percent a view at most 1600 wide shows 200 picture pixels or fewer around the middle,
  // so the selection's left and right edges lie outside it.
  form->Document.SetSelection(Rect(1000, 600, 2800, 1500));
  const int percent = int(state.range(0));
  // The zoom is a ratio of whole numbers: 25 gives 1:4, 100 gives 1:1 and 800 gives 8:1. Other
  // arguments must be multiples or divisors of 100, since 150 would come out as 1:1.
  form->SetZoom(percent >= 100 ? TZoom{percent / 100, 1} : TZoom{1, 100 / percent},
                form->ViewMiddle());
  auto& horz = form->ScrollBox1->HorzScrollBar();
  auto& vert = form->ScrollBox1->VertScrollBar();
  horz.SetPosition((horz.Range() - horz.Visible()) / 2);
  vert.SetPosition((vert.Range() - vert.Visible()) / 2);
  QWidget* view = form->ScrollBox1->viewport();
  // The image is sized in device pixels and told the ratio, so the view's logical coordinates fill
  // it exactly.
  QImage target(view->size() * view->devicePixelRatioF(), QImage::Format_RGB32);
  target.setDevicePixelRatio(view->devicePixelRatioF());
  for (auto _ : state) {
    view->render(&target);
    benchmark::ClobberMemory();
  }
  state.counters["view_width"] = target.width();
  state.counters["view_height"] = target.height();
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assign)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRectSameSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRectMirroredOntoItself)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView)->Arg(25)->Arg(100)->Arg(800)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // This comes before QApplication, which picks its platform and screen as it is constructed.
  bench_support::UseFullHdOffscreenScreen("bench_form_view");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
