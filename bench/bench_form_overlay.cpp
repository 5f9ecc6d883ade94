// SPDX-License-Identifier: GPL-3.0-or-later
// The region overlay on a 3840 x 2160 screen: the processor time it takes with the pointer still,
// and the wall time of one move of the second corner in the process. Run it on a display of that
// size, e.g.
//   xvfb-run -a -s "-screen 0 3840x2160x24" build/bench/bench_form_overlay
// A pointer move is measured from outside, as the screen sees it (bench/overlay_move.sh): called
// here in a tight loop, the handlers miss most of what a real move costs (the window system's
// events, the paint and its flush waiting on the server).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <ctime>
#include <memory>

#include "BenchSupport.h"
#include "capture/Region.h"
#include "screen/fake/FakeScreen.h"

namespace {

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The overlay shown over the test picture, as the region command shows it.
std::unique_ptr<TFormRegion> ShownOverlay() {
  FakeScreen().Screen = bench_support::Picture();
  auto overlay = std::make_unique<TFormRegion>();
  overlay->ShowFrozen(FakeScreen().Screen);
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents();
  return overlay;
}

// The overlay left alone with the pointer still: processor time over wall time, in percent of one
// core.
void BM_OverlayIdle(benchmark::State& state) {
  auto overlay = ShownOverlay();
  overlay->Image1MouseMove(1000, 800);
  for (auto _ : state) {
    const double cpu0 = ProcessSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["cpu_percent"] = 100.0 * (ProcessSeconds() - cpu0) / (wall.elapsed() / 1000.0);
  }
  overlay->FormKeyDown(RegionUnit::kKeyEscape);
}

// One move of the second corner while selecting, handled and painted (the flush to the server not
// counted): the corner goes to and fro across the middle of the screen in steps of 7 pixels, the
// timer's marks drawn after each move as the running overlay draws them.
void BM_OverlaySelectingMove(benchmark::State& state) {
  auto overlay = ShownOverlay();
  overlay->Image1MouseMove(960, 540);
  overlay->Image1Click();
  int step = 0;
  for (auto _ : state) {
    const int i = step++ % 200, along = i < 100 ? i : 200 - i;
    overlay->Image1MouseMove(1900 + 7 * along, 1000 + 7 * along);
    overlay->Timer1Timer();
  }
  overlay->FormKeyDown(RegionUnit::kKeyEscape);
}

}  // namespace

BENCHMARK(BM_OverlaySelectingMove)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
