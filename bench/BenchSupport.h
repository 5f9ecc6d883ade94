#pragma once
// Shared by the benchmark programs: a console reporter that ends with a table of medians as
// ratios to the memcpy floor, and the registration every figure uses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/Graphics.h"

namespace bench_support {

inline constexpr int kPictureWidth = 3840, kPictureHeight = 2160;

// The 4K test picture, a photograph-like mix: smooth gradients with some noise, black and white
// areas included.
inline const TBitmap& Picture() {
  static const TBitmap picture = [] {
    TBitmap b(kPictureWidth, kPictureHeight);
    b.SetPixelFormat(TPixelFormat::pf24bit);
    std::mt19937 rng(1);
    for (int y = 0; y < kPictureHeight; ++y) {
      uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < kPictureWidth; ++x, p += 3) {
        const bool flat = (x / 480 + y / 540) % 5 == 0;
        const int noise = int(rng() % 24);
        p[0] = flat ? 0 : uint8_t((x * 255 / kPictureWidth + noise) & 255);
        p[1] = flat ? 0 : uint8_t((y * 255 / kPictureHeight + noise) & 255);
        p[2] =
            flat ? 255 : uint8_t(((x + y) * 255 / (kPictureWidth + kPictureHeight) + noise) & 255);
      }
    }
    return b;
  }();
  return picture;
}

// The floor: memcpy of the picture, which no function that reads and writes it all can beat.
inline void MemcpyFloor(benchmark::State& state) {
  const TBitmap& source = Picture();
  TBitmap target(source);
  for (auto _ : state) {
    std::memcpy(target.Bits(), source.Bits(), source.SizeInBytes());
    benchmark::DoNotOptimize(target.Bits());
    benchmark::ClobberMemory();
  }
}

// op in place on a copy of the picture, the copy made again, untimed, before each run.
inline void InPlaceOnPicture(benchmark::State& state, const std::function<void(TBitmap&)>& op) {
  const TBitmap& original = Picture();
  TBitmap work(original);
  for (auto _ : state) {
    state.PauseTiming();
    work.Assign(original);
    state.ResumeTiming();
    op(work);
    benchmark::DoNotOptimize(work.Bits());
    benchmark::ClobberMemory();
  }
}

// Medians as they come in, for the ratio table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string floorName) : floorName_(std::move(floorName)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred) {
        medians_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                run.GetAdjustedCPUTime()};
        order_.push_back(run.run_name.function_name);
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto floor = medians_.find(floorName_);
    if (floor == medians_.end()) return;
    // On a busy machine the processor time shows the work better than the wall clock.
    std::printf("\n%-28s %10s %10s %10s %10s\n", "median of repetitions", "real ms", "x memcpy",
                "cpu ms", "x memcpy");
    for (const std::string& name : order_) {
      const Times& t = medians_[name];
      std::printf("%-28s %10.3f %10.2f %10.3f %10.2f\n", name.c_str(), t.real,
                  t.real / floor->second.real, t.cpu, t.cpu / floor->second.cpu);
    }
  }

 private:
  struct Times {
    double real = 0, cpu = 0;
  };
  std::string floorName_;
  std::map<std::string, Times> medians_;
  std::vector<std::string> order_;
};

inline void Register(const std::string& name, std::function<void(benchmark::State&)> run,
                     int repetitions) {
  benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.2)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true);
}

}  // namespace bench_support
