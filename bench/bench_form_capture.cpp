// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the recent captures adds to a capture as the user sees it: the window's own
// capture-shown handler (the grabbed 3840 x 2160 picture taken as the working picture, the window
// brought back, the status bar) and the window's paint of it, with the store and without it, timed
// on the user-interface thread alone; the writer finishes untimed before the next run, so that
// each run meets it idle, as a user's next capture does. Since rounds follow each other at once,
// each one with the store comes just after a PNG encoding on the other core, which leaves the
// caches and memory busier than a user's capture finds them: the store is also compared with a
// run without it that meets the same encoding beside. Then the status bar's line, which comes a
// frame later, and the writer's own work for one capture (PNG, synced file, thumbnail, pruning),
// which no user waits for, against memcpy of the picture.
//
//   build/bench/bench_form_capture [benchmark flags]
// The captures go to a folder of the run's own under /tmp (XDG_STATE_HOME), removed at the end.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/MainWindow.h"
#include "codecs/PngCodec.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"

namespace {

constexpr const char* kMemcpy = "memcpy";

using bench_support::Picture;

std::unique_ptr<TForm1> form;

TForm1& Form() {
  if (!form) {
    SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
    CreatePictureObjects();
    form = std::make_unique<TForm1>();
    form->show();
  }
  return *form;
}

// The capture-shown path, the grabbed picture put in place untimed (as the grab leaves it).
// keep: with the program's store; without it, a keeper with no folder does nothing.
// encodeBeside (without the store): the same PNG encoding the writer does, run untimed on another
// thread before each round, so that the round meets the caches and memory as the writer leaves
// them; the difference to the store is then only the store's own work on this thread.
void CaptureShown(benchmark::State& state, bool keep, bool timeTheWriter, bool encodeBeside) {
  TForm1& form = Form();
  const std::string folder = form.Keeper->Folder();
  if (!keep) form.Keeper = std::make_unique<TCaptureKeeper>("");
  std::string png;
  for (auto _ : state) {
    state.PauseTiming();
    // What the event loop would run after the paint, the writer's start among it.
    QCoreApplication::processEvents();
    form.Keeper->WaitIdle();
    if (encodeBeside) std::thread([&png] { png = EncodePng(Picture()); }).join();
    form.Document.Scratch().Assign(Picture());
    state.ResumeTiming();
    form.ShowCaptureResult();
    form.repaint();
    if (timeTheWriter) form.Keeper->WaitIdle();
  }
  form.Keeper->WaitIdle();
  if (!keep) form.Keeper = std::make_unique<TCaptureKeeper>(folder);
}

// What comes a frame after the capture, once the view has painted it: the status bar's line laid
// out and painted, on the user-interface thread but after the capture is seen. Each round names a
// new file, as each capture does; nothing is held for the writer, whose start is a notification.
void LineAfterThePaint(benchmark::State& state) {
  TForm1& form = Form();
  const std::string folder = form.Keeper->Folder();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The window's first exposure among what the loop would run.
    QCoreApplication::processEvents();
    form.StatusBar1->SetMessageText("");
    form.StatusBar1->repaint();
    form.KeptLinePath = folder + "/Capture_2026-12-18_10-" + std::to_string(++round) + ".png";
    state.ResumeTiming();
    form.CapturePainted();
    form.StatusBar1->repaint();
  }
}

// The store's own step alone: the hand-over to the writer, the line left for later.
void KeepAlone(benchmark::State& state) {
  TForm1& form = Form();
  for (auto _ : state) {
    state.PauseTiming();
    form.Keeper->WaitIdle();
    form.Document.Scratch().Assign(Picture());
    state.ResumeTiming();
    form.KeepCapture();
  }
  form.Keeper->WaitIdle();
}

void RegisterAll() {
  bench_support::Register(kMemcpy, bench_support::MemcpyFloor, 5);
  bench_support::Register(
      "shown/without-store", [](benchmark::State& s) { CaptureShown(s, false, false, false); }, 5);
  bench_support::Register(
      "shown/without-store+png-beside",
      [](benchmark::State& s) { CaptureShown(s, false, false, true); }, 5);
  bench_support::Register(
      "shown/with-store", [](benchmark::State& s) { CaptureShown(s, true, false, false); }, 5);
  bench_support::Register("line-after-the-paint", LineAfterThePaint, 5);
  // Each round waits, untimed, for the writer (about half a second at 4K): a fixed count of
  // rounds, since a minimum time over so short a step would take thousands of them.
  benchmark::RegisterBenchmark("keep-alone", KeepAlone)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(20)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  bench_support::Register(
      "shown+written/with-store", [](benchmark::State& s) { CaptureShown(s, true, true, false); },
      5);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char state[] = "/tmp/tolvane-bench-state-XXXXXX";
  if (!mkdtemp(state)) return 1;
  setenv("XDG_STATE_HOME", state, 1);
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    bench_support::RatioReporter reporter(kMemcpy);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    form.reset();
    benchmark::Shutdown();
  }
  std::filesystem::remove_all(state);
  return 0;
}
