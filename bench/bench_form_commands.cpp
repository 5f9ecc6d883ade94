// SPDX-License-Identifier: GPL-3.0-or-later
// Every Image menu command through the main window's own handlers on a 3840 x 2160 picture shown
// in the view, so each figure includes the command's frame (undo snapshot, scratch, draw back);
// then Copy, a program's request for the copied picture, and Paste as New Picture.
// Beside each command: its pixel operation alone on a bare bitmap ("op/..."), and the three frames
// with nothing done inside them ("frame/..."), all against memcpy of the picture in the same
// program. The view gets the original picture back, untimed, before every run.
//
//   build-bench/bench/bench_form_commands [benchmark flags]
//   build-bench/bench/bench_form_commands --save_picture=/dev/shm/picture
//     writes the same picture as picture.bmp and picture.jpg (quality 84) for other programs.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Canvas.h"
#include "picture/PictureObjects.h"
#include "pixels/ColorRules.h"
#include "pixels/Filters.h"
#include "pixels/Noise.h"
#include "pixels/QuarterTurns.h"
#include "widgets/Application.h"

namespace {

constexpr int kW = bench_support::kPictureWidth, kH = bench_support::kPictureHeight;
constexpr const char* kMemcpy = "memcpy";

using bench_support::Picture;

// Made on first use, released before the application object goes.
std::unique_ptr<TForm1> form;

TForm1& Form() {
  if (!form) {
    SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
    CreatePictureObjects();
    form = std::make_unique<TForm1>();
    form->ShowPicture(Picture());
    form->EnableImageCommands();
  }
  return *form;
}

void BM_Memcpy(benchmark::State& state) {
  bench_support::MemcpyFloor(state);
}

// The same copy with the cache's help taken away: eight pictures (200 MB) in turn, as a command
// that touches three or four pictures meets memory. Beside the floor, for reading the ratios.
void BM_MemcpyCold(benchmark::State& state) {
  constexpr int kPairs = 4;
  std::vector<TBitmap> sources(kPairs, Picture()), targets(kPairs, Picture());
  int next = 0;
  for (auto _ : state) {
    std::memcpy(targets[next].Bits(), sources[next].Bits(), Picture().SizeInBytes());
    benchmark::DoNotOptimize(targets[next].Bits());
    benchmark::ClobberMemory();
    next = (next + 1) % kPairs;
  }
}

// A command run through the window on the shown picture.
void Command(benchmark::State& state, const std::function<void(TForm1&)>& run) {
  TForm1& form = Form();
  for (auto _ : state) {
    state.PauseTiming();
    form.ShowPicture(Picture());
    state.ResumeTiming();
    run(form);
    benchmark::ClobberMemory();
  }
  form.ShowPicture(Picture());
}

// The operation alone: in place on a copy of the picture, or from the picture into a target.
void InPlace(benchmark::State& state, const std::function<void(TBitmap&)>& op) {
  bench_support::InPlaceOnPicture(state, op);
}

void IntoTarget(benchmark::State& state, const std::function<void(const TBitmap&, TBitmap&)>& op) {
  TBitmap target;
  op(Picture(), target);  // the target's memory, once
  for (auto _ : state) {
    op(Picture(), target);
    benchmark::DoNotOptimize(target.Bits());
    benchmark::ClobberMemory();
  }
}

// What the clipboard gives a program that asks for PNG.
QByteArray HeldPng() {
  return QGuiApplication::clipboard()->mimeData()->data("image/png");
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
  bench_support::Register(name, std::move(run), 5);
}

using Handler = void (TForm1::*)();
using Rule = void (*)(TBitmap&);

void RegisterAll() {
  Register(kMemcpy, BM_Memcpy);
  Register("memcpy/cold", BM_MemcpyCold);

  // The frames with nothing inside: what every command of a kind pays besides its pixels.
  Register("frame/DrawOver", [](benchmark::State& s) {
    Command(s, [](TForm1& f) { f.Document.Apply([](TBitmap&) {}); });
  });
  Register("frame/Turn", [](benchmark::State& s) {
    Command(s, [](TForm1& f) {
      f.Document.Turn([](const TBitmap& source, TBitmap& target) {
        target.SetSize(source.Height(), source.Width());
      });
    });
  });
  Register("frame/CopyRect",
           [](benchmark::State& s) { Command(s, [](TForm1& f) { f.Document.CopyRects({}); }); });

  const int w = kW, h = kH;
  struct Flip {
    const char* name;
    Handler handler;
    std::vector<std::pair<TRect, TRect>> copies;  // (destination, source), as the handler does
  };
  const Flip flips[] = {
      {"RotateHorisontally",
       &TForm1::RotateHorisontally1Click,
       {{Rect(0, 0, w, h), Rect(w, 0, 0, h)}}},
      {"RotateVertically", &TForm1::RotateVertically1Click, {{Rect(0, 0, w, h), Rect(0, h, w, 0)}}},
      {"MirrorX", &TForm1::MirrorX1Click, {{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)}}},
      {"MirrorY", &TForm1::MirrorY1Click, {{Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}}},
      {"MirrorXY",
       &TForm1::MirrorXY1Click,
       {{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)},
        {Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}}},
  };
  for (const Flip& flip : flips) {
    Register(std::string("cmd/") + flip.name, [handler = flip.handler](benchmark::State& s) {
      Command(s, [handler](TForm1& f) { (f.*handler)(); });
    });
    Register(std::string("op/") + flip.name, [copies = flip.copies](benchmark::State& s) {
      TCanvasScratch scratch;
      InPlace(s, [&copies, &scratch](TBitmap& b) {
        for (const auto& [dest, source] : copies) CopyRect(b, dest, b, source, scratch);
      });
    });
  }

  struct Turn {
    const char* name;
    Handler handler;
    void (*turn)(const TBitmap&, TBitmap&);
  };
  for (const Turn& turn : {Turn{"Rotate90CW", &TForm1::Rotate90CW1Click, Rotate90CW},
                           Turn{"Rotate90CCW", &TForm1::Rotate90CCW1Click, Rotate90CCW}}) {
    Register(std::string("cmd/") + turn.name, [handler = turn.handler](benchmark::State& s) {
      Command(s, [handler](TForm1& f) { (f.*handler)(); });
    });
    Register(std::string("op/") + turn.name,
             [op = turn.turn](benchmark::State& s) { IntoTarget(s, op); });
  }

  struct Drawn {
    const char* name;
    Handler handler;
    Rule rule;
  };
  const Drawn drawn[] = {
      {"RemoveColor", &TForm1::RemoveColorClick, RemoveColor},
      {"BlackWhite", &TForm1::BlackWhiteClick, BlackWhite},
      {"InvertColor", &TForm1::InvertColorClick, InvertColor},
      {"ExtraColor", &TForm1::ExtraColorClick, ExtraColor},
      {"RedMask", &TForm1::RedMaskClick, RedMask},
      {"GreenMask", &TForm1::GreenMaskClick, GreenMask},
      {"BlueMask", &TForm1::BlueMaskClick, BlueMask},
      {"AddBrightness", &TForm1::AddBrightnessClick, AddBrightness},
      {"AddDarkness", &TForm1::AddDarknessClick, AddDarkness},
      {"Blur", &TForm1::Blur1Click, Blur},
      {"Sharpen", &TForm1::Sharpen1Click, Sharpen},
      {"Pixelize", &TForm1::Pixelize1Click, Pixelize},
  };
  for (const Drawn& d : drawn) {
    Register(std::string("cmd/") + d.name, [handler = d.handler](benchmark::State& s) {
      Command(s, [handler](TForm1& f) { (f.*handler)(); });
    });
    Register(std::string("op/") + d.name,
             [rule = d.rule](benchmark::State& s) { InPlace(s, rule); });
  }
  Register("cmd/AddNoise",
           [](benchmark::State& s) { Command(s, [](TForm1& f) { f.AddNoiseClick(); }); });
  Register("op/AddNoise", [](benchmark::State& s) {
    LcgRandom random;
    InPlace(s, [&random](TBitmap& b) { AddNoise(b, random); });
  });

  // Image > Resize to 200 %, unsmoothed: the nearest-neighbour stretch into a 7680 x 4320 picture.
  Register("cmd/Resize200", [](benchmark::State& s) {
    Command(s, [](TForm1& f) { f.ResizePicture(2 * kW, 2 * kH, false); });
  });
  Register("op/Resize200", [](benchmark::State& s) {
    IntoTarget(s, [](const TBitmap& source, TBitmap& target) {
      target.SetSize(2 * kW, 2 * kH);
      StretchDraw(target, Rect(0, 0, 2 * kW, 2 * kH), source);
    });
  });

  // The clipboard. Ctrl+C until its handler returns: the rows copied, nothing encoded.
  Register("cmd/Copy",
           [](benchmark::State& s) { Command(s, [](TForm1& f) { f.ACopyExecute(); }); });
  // A program's first request for image/png after a Copy (the PNG made; the Copy not timed), and
  // the same request once more (the bytes kept).
  Register("clipboard/png", [](benchmark::State& s) {
    TForm1& form = Form();
    for (auto _ : s) {
      s.PauseTiming();
      form.ACopyExecute();
      s.ResumeTiming();
      benchmark::DoNotOptimize(HeldPng().constData());
    }
    s.SetLabel(std::to_string(HeldPng().size()) + " bytes");
  });
  Register("clipboard/png-again", [](benchmark::State& s) {
    Form().ACopyExecute();
    HeldPng();
    for (auto _ : s) benchmark::DoNotOptimize(HeldPng().constData());
  });
  // Edit > Paste as New Picture of a 4K PNG another program offers.
  Register("cmd/PasteAsNew", [](benchmark::State& s) {
    const std::string png = EncodePng(Picture());
    auto* offered = new QMimeData;
    offered->setData("image/png", QByteArray(png.data(), qsizetype(png.size())));
    QGuiApplication::clipboard()->setMimeData(offered);
    Command(s, [](TForm1& f) { f.MenuPasteAsNewClick(); });
    s.SetLabel(std::to_string(png.size()) + " bytes of PNG");
  });
}

// Writes the benchmark picture as prefix.bmp and prefix.jpg; false when it cannot.
bool SavePicture(const std::string& prefix) {
  try {
    SaveBmpToFile(Picture(), prefix + ".bmp");
    SaveJpegToFile(Picture(), prefix + ".jpg", 84);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_form_commands: %s\n", e.what());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string saveFlag = "--save_picture=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], saveFlag.c_str(), saveFlag.size()) == 0)
      return SavePicture(argv[i] + saveFlag.size()) ? 0 : 1;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  bench_support::RatioReporter reporter(kMemcpy);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  form.reset();
  benchmark::Shutdown();
  return 0;
}
