// SPDX-License-Identifier: GPL-3.0-or-later
// Capture handlers of the main window: full screen, active window, region, and the hot keys.
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "app/CaptureKinds.h"
#include "app/MainWindow.h"
#include "app/ScreenPointer.h"
#include "capture/Region.h"
#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "picture/PictureObjects.h"
#include "screen/ScreenPlatform.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "widgets/WindowFront.h"

namespace {

// The pause between hiding the main window and the grab, run on the event loop: it ends once the
// window system has said that the window has left the screen and the least pause has passed, or
// when the longest has. Nothing sleeps; the capture goes on in then.
class THidingPause : public QObject {
 public:
  THidingPause(QObject* parent, std::function<void()> then)
      : QObject(parent), then_(std::move(then)) {}
  void Start(int leastMs, int mostMs) {
    QTimer::singleShot(leastMs, Qt::PreciseTimer, this, [this] {
      leastPassed_ = true;
      if (gone_) Finish();
    });
    QTimer::singleShot(mostMs, Qt::PreciseTimer, this, [this] { Finish(); });
  }
  void Gone() {
    gone_ = true;
    if (leastPassed_) Finish();
  }

 private:
  void Finish() {
    if (!then_) return;
    std::function<void()> then = std::move(then_);
    then_ = nullptr;
    deleteLater();
    then();
  }
  std::function<void()> then_;
  bool gone_ = false;
  bool leastPassed_ = false;
};

// For the latency measurement in bench/: when asked, say when a hot key arrives and when its
// picture is on the screen.
bool TraceCaptures() {
  static const bool trace = std::getenv("TOLVANE_TRACE_CAPTURE") != nullptr;
  return trace;
}

void TraceCapture(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(stderr, "capture %s %lld\n", what,
               (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
}

}  // namespace

void TForm1::GrabScreenRect(TBitmap& target, const TRect& screenRect, const TRect& targetRect) {
  ScreenCanvas.Bound = true;
  struct Unbind {
    ~Unbind() { ScreenCanvas.Bound = false; }
  } unbind;
  ScreenPlatform().GrabScreenRect(target, screenRect, targetRect);
}

void TForm1::HideAndGrab(std::function<void()> grab, bool userPicks) {
  Document.CaptureStarts();
  IScreenPlatform& platform = ScreenPlatform();
  auto* pause = new THidingPause(
      this, [this, grab, userPicks] { RunGuarded([&] { GrabHidden(grab, userPicks); }); });
  QPointer<THidingPause> watched(pause);
  // The window of ours on the screen: the main window, or after a delay (the main window gone
  // since its start) the countdown.
  QWidget* leaving = Countdown && Countdown->isVisible() ? static_cast<QWidget*>(Countdown) : this;
  const bool onScreen =
      leaving->isVisible() && platform.WatchWindowLeaving(uintptr_t(leaving->winId()), [watched] {
        if (watched) watched->Gone();
      });
  setVisible(false);
  if (Countdown) Countdown->hide();
  platform.Sync();
  if (!onScreen) {
    // Minimised or hidden already (the usual case for a hot key): nothing to wait for.
    delete pause;
    GrabHidden(grab, userPicks);
    return;
  }
  pause->Start(HidingWait.least, HidingWait.most);
}

void TForm1::GrabHidden(const std::function<void()>& grab, bool userPicks) {
  // Closed meanwhile: nothing is taken and nothing comes back.
  if (Gate.State() == TCaptureGate::TState::Closing) return;
  // What the screen shows, now that the window has left it; a back end that waits for it (a
  // portal) answers from the event loop, the capture Capturing meanwhile.
  QPointer<TForm1> self(this);
  ScreenPlatform().FetchScreen(userPicks, [self, grab](const std::string& error) {
    if (!self || self->Gate.State() == TCaptureGate::TState::Closing) return;
    RunGuarded([&] {
      try {
        if (!error.empty()) throw Exception(error);
        grab();
      } catch (...) {
        // A failed grab brings the window back with the picture it had.
        self->EndCapture();
        BringWindowToFront(self);
        throw;
      }
    });
  });
}

void TForm1::CaptureScreenRect(const TRect& r) {
  Document.Scratch().SetWidth(r.Right - r.Left);
  Document.Scratch().SetHeight(r.Bottom - r.Top);
  HideAndGrab([this, r] {
    GrabScreenRect(Document.Scratch(), r, Rect(0, 0, r.Right - r.Left, r.Bottom - r.Top));
    // Where the screen cannot give the pointer (Wayland's portal), the capture is as it was.
    if (MenuIncludePointer->Checked()) DrawScreenPointer(Document.Scratch(), {r.Left, r.Top});
    ShowCaptureResult();
  });
}

void TForm1::MenuCaptureFullScreenClick() {
  TPoint screen = ScreenPlatform().ScreenSize();
  CaptureScreenRect(Rect(0, 0, screen.X, screen.Y));
}

void TForm1::MenuCaptureAllScreensClick() {
  CaptureScreenRect(ScreenPlatform().DesktopRect());
}

void TForm1::MenuCaptureActiveWindowClick() {
  CaptureActiveWindow(false);
}

void TForm1::MenuCaptureActiveWindowChosen() {
  CaptureActiveWindow(true);
}

void TForm1::CaptureActiveWindow(bool chosenInOwnWindow) {
  IScreenPlatform& platform = ScreenPlatform();
  if (platform.UserPicksWindow()) {
    HideAndGrab(
        [this] {
          ScreenPlatform().GrabWindowTheUserPicks(Document.Scratch());
          ShowCaptureResult();
        },
        true);
    return;
  }
  // With no foreground window the rectangle of the previous capture stays. Chosen from the menu,
  // the main window is in front: the window meant is the one the user was in before; after a
  // delay, the countdown may be.
  if (chosenInOwnWindow || CaptureDelay() > 0)
    platform.OtherProgramsForegroundWindowRect(ActiveWindowRect);
  else
    platform.ForegroundWindowRect(ActiveWindowRect);
  CaptureScreenRect(ActiveWindowRect);
}

TCaptureGate::TPost TForm1::GatePost() {
  return [this](std::function<void()> call) {
    QMetaObject::invokeMethod(
        this, [call = std::move(call)] { RunGuarded(call); }, Qt::QueuedConnection);
  };
}

TMenuItem* TForm1::CaptureMenuItem(TCaptureKind kind) {
  return (this->*CaptureKindRow(kind).menuItem).get();
}

std::function<void()> TForm1::AskedCapture(TCaptureKind kind) {
  return [this, kind] {
    if (TraceCaptures()) TraceCapture("pressed");
    AfterCaptureDelay([this, kind] { (this->*CaptureKindRow(kind).asked)(); });
  };
}

void TForm1::QueueCapture(TCaptureKind kind) {
  Gate.Queue(AskedCapture(kind));
}

void TForm1::ApplicationEvents1Message(TCaptureKind kind) {
  Gate.RunAsked(AskedCapture(kind));
}

void TForm1::EndCapture() {
  Gate.End();
}

void TForm1::RegionCancelled() {
  EndCapture();
  if (Gate.State() != TCaptureGate::TState::Closing) setVisible(true);
}

void TForm1::ShowCaptureResult() {
  EndCapture();
  Document.TakeCapture(Document.Scratch());
  if (Gate.State() == TCaptureGate::TState::Closing) return;
  KeepCapture();
  setVisible(true);
  BringWindowToFront(this);
  EnableImageCommands();
  if (MenuCopyEachCapture->Checked()) PutOnClipboard(Document.Picture());
  if (MenuSaveEachCapture->Checked()) SaveEachCapture();
  if (TraceCaptures()) {
    repaint();
    ScreenPlatform().Sync();
    TraceCapture("shown");
  }
}

void TForm1::MenuCaptureRegionClick() {
  // One grab of the whole desktop, every monitor; the overlay's coordinates are this picture's.
  IScreenPlatform& platform = ScreenPlatform();
  const TRect desktop = platform.DesktopRect();
  std::vector<TRect> monitors;
  for (const TRect& m : platform.MonitorRects())
    monitors.push_back({m.Left - desktop.Left, m.Top - desktop.Top, m.Right - desktop.Left,
                        m.Bottom - desktop.Top});
  ScreenBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  ScreenBitmap->SetWidth(desktop.Width());
  ScreenBitmap->SetHeight(desktop.Height());
  HideAndGrab([this, desktop, monitors = std::move(monitors)]() mutable {
    GrabScreenRect(*ScreenBitmap, desktop, Rect(0, 0, desktop.Width(), desktop.Height()));
    if (!RegionHint.empty()) FormRegion->SetHint(QString::fromStdString(RegionHint));
    FormRegion->ShowFrozen(*ScreenBitmap, std::move(monitors));
    if (TraceCaptures()) {
      FormRegion->repaint();
      ScreenPlatform().Sync();
      TraceCapture("shown");
    }
  });
}

void TForm1::ShowCapturedRegion(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TBitmap& region = Document.Scratch();
  region.SetWidth(right - left);
  region.SetHeight(bottom - top);
  CopyRect(region, Rect(0, 0, region.Width(), region.Height()), *ScreenBitmap,
           Rect(left, top, right, bottom));
  ShowCaptureResult();
}

void TForm1::RegisterHotKeys() {
  IScreenPlatform& platform = ScreenPlatform();
  platform.SetHotKeyHandler([this](int id) {
    if (const std::optional<TCaptureKind> kind = CaptureKindOfHotKey(id)) QueueCapture(*kind);
  });
  std::string held;
  for (TCaptureKind kind : kCaptureKinds) {
    const THotKeyCombination& keys = HotKeys[size_t(kind)];
    if (keys.Empty()) continue;
    // A desktop that binds the keys itself shows them by the capture's name and its hint.
    platform.DescribeHotKey(HotKeyId(kind), CaptureKindRow(kind).name,
                            CaptureMenuItem(kind)->Hint());
    if (platform.RegisterHotKey(HotKeyId(kind), keys) != IScreenPlatform::HotKeyResult::Registered)
      held += "HotKey Combination \"" + HotKeyCombinationText(keys) +
              "\" is used by another program \n";
  }
  // Without X11 no combination can be had; one plain sentence says so instead of three lines.
  // A key the keyboard layout cannot type is reported like a taken one.
  const std::string reason = platform.HotKeysUnavailableReason();
  if (!reason.empty()) {
    // Advice on binding the command line instead: once, not at every start.
    if (!HotKeyAdviceGiven) ShowMessage(reason);
    HotKeyAdviceGiven = true;
    return;
  }
  // Values the settings file got wrong come first: they explain a default that may be held.
  HotKeyWarning += HotKeySettingsWarning + held;
  if (!HotKeyWarning.empty()) ShowMessage(HotKeyWarning);
}

void TForm1::UnregisterHotKeys() {
  for (TCaptureKind kind : kCaptureKinds) ScreenPlatform().UnregisterHotKey(HotKeyId(kind));
}
