// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the pixel functions on a 3840 x 2160 picture, beside memcpy of the same picture (the
// floor: no function can beat reading and writing every byte once). Every function runs on both
// pixel paths where the processor has AVX2. Bitmaps are made once and reused; a function that
// works in place gets the original picture back, untimed, before each run. After the usual
// table comes the median of each function and its ratio to memcpy's median.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/Graphics.h"
#include "pixels/ColorRules.h"
#include "pixels/Filters.h"
#include "pixels/Noise.h"
#include "pixels/PixelPath.h"
#include "pixels/QuarterTurns.h"

namespace {

constexpr int kWidth = bench_support::kPictureWidth, kHeight = bench_support::kPictureHeight;
constexpr const char* kMemcpy = "memcpy";

using bench_support::Picture;

void BM_Memcpy(benchmark::State& state) {
  bench_support::MemcpyFloor(state);
}

bool UsePath(benchmark::State& state, PixelPath path) {
  if (SetPixelPath(path) != path) {
    state.SkipWithError("this processor has no AVX2");
    return false;
  }
  return true;
}

void InPlace(benchmark::State& state, PixelPath path, const std::function<void(TBitmap&)>& f) {
  if (!UsePath(state, path)) return;
  bench_support::InPlaceOnPicture(state, f);
  SetPixelPath(BestPixelPath());
}

void Turn(benchmark::State& state, PixelPath path, void (*turn)(const TBitmap&, TBitmap&)) {
  if (!UsePath(state, path)) return;
  const TBitmap& source = Picture();
  TBitmap target(kHeight, kWidth);
  for (auto _ : state) {
    turn(source, target);
    benchmark::DoNotOptimize(target.Bits());
    benchmark::ClobberMemory();
  }
  SetPixelPath(BestPixelPath());
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
  bench_support::Register(name, std::move(run), 7);
}

void RegisterAll() {
  Register(kMemcpy, BM_Memcpy);
  struct Named {
    const char* name;
    void (*f)(TBitmap&);
  };
  const Named inPlace[] = {{"RemoveColor", RemoveColor},
                           {"BlackWhite", BlackWhite},
                           {"InvertColor", InvertColor},
                           {"ExtraColor", ExtraColor},
                           {"RedMask", RedMask},
                           {"GreenMask", GreenMask},
                           {"BlueMask", BlueMask},
                           {"AddBrightness", AddBrightness},
                           {"AddDarkness", AddDarkness},
                           {"Pixelize", Pixelize},
                           {"Blur", Blur},
                           {"Sharpen", Sharpen}};
  for (PixelPath path : {PixelPath::Avx2, PixelPath::Portable}) {
    const std::string suffix = path == PixelPath::Avx2 ? "/avx2" : "/portable";
    Register(std::string("Rotate90CW") + suffix,
             [path](benchmark::State& s) { Turn(s, path, Rotate90CW); });
    Register(std::string("Rotate90CCW") + suffix,
             [path](benchmark::State& s) { Turn(s, path, Rotate90CCW); });
    for (const Named& n : inPlace)
      Register(n.name + suffix, [path, f = n.f](benchmark::State& s) { InPlace(s, path, f); });
    Register(std::string("AddNoise") + suffix, [path](benchmark::State& s) {
      LcgRandom random;
      InPlace(s, path, [&random](TBitmap& b) { AddNoise(b, random); });
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  bench_support::RatioReporter reporter(kMemcpy);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
