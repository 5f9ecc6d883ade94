// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScriptCapture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/ClipboardHandOver.h"
#include "app/ScreenPointer.h"
#include "capture/Region.h"
#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "core/RegionGeometry.h"
#include "picture/JpegImage.h"
#include "picture/PictureFiles.h"
#include "screen/ScreenPlatform.h"
#include "widgets/PictureMimeData.h"

namespace {

void Say(const std::string& sentence) {
  std::fprintf(stderr, "tolvane: %s\n", sentence.c_str());
}

// One capture, from the delay to the written file; it ends the event loop with its status.
class TScriptCapture {
 public:
  explicit TScriptCapture(const TCommandLine& line) : line_(line) {}

  void Start() {
    Guarded([this] { Begin(); });
  }

 private:
  // Runs step; a failure it raises ends the capture with its message.
  template <class Step>
  void Guarded(const Step& step) {
    try {
      step();
    } catch (const Exception& e) {
      Fail(e.Message());
    } catch (const std::bad_alloc&) {
      Fail("there is not enough memory for the picture");
    }
  }

  void Fail(const std::string& why) {
    Say("no capture: " + why);
    End(kScriptCaptureFailed);
  }

  static void End(int status) { QCoreApplication::exit(status); }

  void Begin() {
    IScreenPlatform& platform = ScreenPlatform();
    const TCaptureKind kind = *line_.Capture;
    if (kind == TCaptureKind::ActiveWindow && platform.UserPicksWindow()) {
      platform.FetchScreen(true, [this](const std::string& error) {
        Guarded([&] {
          if (!error.empty()) return Fail(error);
          TBitmap picture;
          ScreenPlatform().GrabWindowTheUserPicks(picture);
          Deliver(std::move(picture));
        });
      });
      return;
    }
    const TRect desktop = platform.DesktopRect();
    TRect rect = desktop;
    switch (kind) {
      case TCaptureKind::FullScreen: {
        const TPoint size = platform.ScreenSize();
        rect = Rect(0, 0, size.X, size.Y);
        break;
      }
      case TCaptureKind::ActiveWindow:
        if (!platform.ForegroundWindowRect(rect)) return Fail("no window is in front");
        break;
      case TCaptureKind::Region:
        if (line_.Region) {
          rect = *line_.Region;
          if (!RectInside(rect, desktop))
            return Fail("the region " + RegionGeometryText(rect) + " reaches outside the screen (" +
                        RegionGeometryText(desktop) + ")");
        }
        break;
      case TCaptureKind::AllScreens:
        break;
    }
    if (rect.Width() <= 0 || rect.Height() <= 0) return Fail("the screen shows nothing to take");
    const bool marked = kind == TCaptureKind::Region && !line_.Region;
    platform.FetchScreen(false, [this, rect, marked](const std::string& error) {
      Guarded([&] {
        if (!error.empty()) return Fail(error);
        TBitmap picture(rect.Width(), rect.Height());
        picture.SetPixelFormat(TPixelFormat::pf24bit);
        ScreenPlatform().GrabScreenRect(picture, rect, Rect(0, 0, rect.Width(), rect.Height()));
        // Where the pointer cannot be had, the capture goes on without it.
        if (line_.Pointer)
          if (const std::string why = DrawScreenPointer(picture, {rect.Left, rect.Top});
              !why.empty())
            Say("--pointer: " + why);
        if (marked)
          Mark(std::move(picture), rect);
        else
          Deliver(std::move(picture));
      });
    });
  }

  // The region overlay over the frozen desktop; the rectangle marked on it is the capture.
  void Mark(TBitmap desktopPicture, const TRect& desktop) {
    frozen_ = std::move(desktopPicture);
    std::vector<TRect> monitors;
    for (const TRect& m : ScreenPlatform().MonitorRects())
      monitors.push_back({m.Left - desktop.Left, m.Top - desktop.Top, m.Right - desktop.Left,
                          m.Bottom - desktop.Top});
    overlay_ = std::make_unique<TFormRegion>();
    overlay_->OnRegionChosen = [this](int32_t l, int32_t t, int32_t r, int32_t b) {
      Guarded([&] {
        TBitmap region(r - l, b - t);
        region.SetPixelFormat(TPixelFormat::pf24bit);
        CopyRect(region, Rect(0, 0, r - l, b - t), frozen_, Rect(l, t, r, b));
        Deliver(std::move(region));
      });
    };
    overlay_->OnShowMainWindow = [this] { Fail("the region was not marked (Esc)"); };
    overlay_->ShowFrozen(frozen_, std::move(monitors));
  }

  void Deliver(TBitmap picture) {
    if (line_.Output == "-") {
      // A reader that went away is a failed write with a message, not a silent end by signal.
      std::signal(SIGPIPE, SIG_IGN);
      const std::string png = PngFileBytes(picture);
      if (std::fwrite(png.data(), 1, png.size(), stdout) != png.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the picture to standard output");
    } else if (!line_.Output.empty()) {
      TJPEGImage jpeg;
      SavePictureFile(line_.Output, PictureTypeOfFile(line_.Output), jpeg, picture);
    }
    if (line_.Clipboard) {
      std::string problem;
      TPictureMimeData data(std::move(picture));
      if (!KeepOnClipboard(data, problem)) return Fail("--clipboard: " + problem);
    }
    End(0);
  }

  const TCommandLine& line_;
  TBitmap frozen_;
  std::unique_ptr<TFormRegion> overlay_;
};

}  // namespace

int RunScriptCapture(const TCommandLine& line) {
  TScriptCapture capture(line);
  QTimer::singleShot(line.DelayMs, Qt::PreciseTimer, [&capture] { capture.Start(); });
  const int status = QApplication::exec();
  // Everything is written. The toolkit's own teardown would now load the whole font
  // configuration only to free it (Qt 6.4's font database does, when no font was used): some
  // 200 ms, as long as the rest of a 4K capture. Nothing here needs it, unless the toolkit's
  // clipboard holds the copy for a clipboard manager, which it hands over as it ends.
  if (!line.Clipboard || !QGuiApplication::clipboard()->ownsClipboard()) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
  }
  return status;
}
