// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's way into the view on a 3840 x 2160 picture, beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/MainWindow.h"
#include "core/Canvas.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"

namespace {

constexpr int kW = 3840, kH = 2160;

TBitmap Picture() {
  TBitmap b(kW, kH);
  for (size_t i = 0; i < b.SizeInBytes(); ++i) b.Bits()[i] = uint8_t(i * 2654435761u >> 24);
  return b;
}

void BM_Memcpy(benchmark::State& state) {
  TBitmap src = Picture(), dst = Picture();
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), src.SizeInBytes());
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
    CopyRect(b, Rect(0, 0, kW, kH), b, Rect(kW, 0, 0, kH), scratch);
    benchmark::ClobberMemory();
  }
}

void BM_ShowPicture(benchmark::State& state) {
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  CreatePictureObjects();
  auto form = std::make_unique<TForm1>();
  TBitmap b = Picture();
  form->ShowPicture(b);
  for (auto _ : state) {
    form->ShowPicture(b);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assign)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRectSameSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRectMirroredOntoItself)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
