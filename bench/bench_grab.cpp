// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-screen grab speed on a real X server: our grab (MIT-SHM transfer and conversion to
// 24-bit rows) beside our grab forced to plain GetImage, the bare MIT-SHM transfer with nothing
// converted, one bare GetImage, and the conversion alone. The screen size is the server's.
//
// Run it under the test fixture's server (1280 x 800):
//   bash tests/support/xserver.sh start /tmp/benchx
//   DISPLAY=$(cat /tmp/benchx/display) build/bench/bench_grab
//   bash tests/support/xserver.sh stop /tmp/benchx
// or under a server of the size wanted, stopped by its own pid afterwards:
//   Xvfb :91 -screen 0 3840x2160x24 -nolisten tcp +extension MIT-SHM & pid=$!
//   DISPLAY=:91 build/bench/bench_grab; kill $pid
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/x11/X11ScreenPlatform.h"
#include "screen/x11/XImageRows.h"

namespace {

std::string SizeLabel(TPoint size) {
  return std::to_string(size.X) + "x" + std::to_string(size.Y);
}

void GrabWithOurPath(benchmark::State& state, bool shm) {
  X11ScreenPlatform& platform = X11Platform();
  X11Session* session = platform.Session();
  const TPoint size = platform.ScreenSize();
  const TRect whole{0, 0, size.X, size.Y};
  TBitmap bitmap(size.X, size.Y);
  session->grabber.AllowShm(shm);
  for (auto _ : state) {
    platform.GrabScreenRect(bitmap, whole, whole);
    benchmark::DoNotOptimize(bitmap.Bits());
  }
  const auto wanted = shm ? X11ScreenGrabber::Method::Shm : X11ScreenGrabber::Method::GetImage;
  if (session->grabber.LastMethod() != wanted) state.SkipWithError("the server refused MIT-SHM");
  session->grabber.AllowShm(true);
  state.SetLabel(SizeLabel(size));
}

void BM_GrabOursShm(benchmark::State& state) {
  GrabWithOurPath(state, true);
}
void BM_GrabOursGetImage(benchmark::State& state) {
  GrabWithOurPath(state, false);
}

void BM_ShmTransferOnly(benchmark::State& state) {
  X11Session* session = X11Platform().Session();
  const TPoint size = X11Platform().ScreenSize();
  for (auto _ : state) {
    if (!session->grabber.TransferOnly({0, 0, size.X, size.Y})) {
      state.SkipWithError("no MIT-SHM");
      break;
    }
  }
  state.SetLabel(SizeLabel(size));
}

void BM_GetImageTransferOnly(benchmark::State& state) {
  X11Session* session = X11Platform().Session();
  const TPoint size = X11Platform().ScreenSize();
  xcb_connection_t* c = session->connection;
  for (auto _ : state) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, session->screen->root, 0, 0,
                                uint16_t(size.X), uint16_t(size.Y), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
    benchmark::DoNotOptimize(reply);
    std::free(reply);
  }
  state.SetLabel(SizeLabel(size));
}

void BM_ConvertOnly(benchmark::State& state) {
  const TPoint size = X11Platform().ScreenSize();
  const XPixelLayout& layout = X11Platform().Session()->grabber.Layout();
  const size_t stride = XImageStride(size.X, layout.bitsPerPixel, 32);
  std::vector<uint8_t> rows(stride * size_t(size.Y), 0x40);
  TBitmap bitmap(size.X, size.Y);
  for (auto _ : state) {
    XRowsToBgr24(rows.data(), stride, size.X, size.Y, layout, bitmap.Bits(),
                 size_t(bitmap.Stride()));
    benchmark::DoNotOptimize(bitmap.Bits());
  }
  state.SetLabel(SizeLabel(size) + (XRowsVectorPath(layout) ? " ssse3" : " scalar"));
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_GrabOursShm)->Apply(Configure);
BENCHMARK(BM_ShmTransferOnly)->Apply(Configure);
BENCHMARK(BM_GrabOursGetImage)->Apply(Configure);
BENCHMARK(BM_GetImageTransferOnly)->Apply(Configure);
BENCHMARK(BM_ConvertOnly)->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_grab needs an X server: set DISPLAY (see the top of the file).\n");
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  QGuiApplication app(argc, argv);
  if (!X11Platform().Session()) {
    std::fprintf(stderr, "bench_grab: Qt did not open the X display.\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
