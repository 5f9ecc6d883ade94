/*
 * Answers the screen interface from fields that a test sets, with no display behind them, and
 * counts calls so that the test can check them. Screen is a picture of the whole desktop with its
 * origin at the desktop's corner, while callers count from the primary monitor's corner, so the
 * geometry and grab methods shift by Primary. Answers that a real display may give late wait in
 * fetched_ and gone_ until the test sends them. One instance serves the whole process, so what one
 * test sets stays until Reset.
 */
#include "screen/fake/FakeScreen.h"

#include <algorithm>
#include <cmath>

#include "core/Canvas.h"
#include "core/Exceptions.h"

// Built on first use. ScreenPlatform returns this same object, so what a test sets here is what
// the program's code sees.
FakeScreenPlatform& FakeScreen() {
  static FakeScreenPlatform screen;
  return screen;
}

IScreenPlatform& ScreenPlatform() {
  return FakeScreen();
}

namespace {
// A Primary without area means a single monitor that covers all of Screen.
TRect PrimaryOf(const FakeScreenPlatform& fake) {
  const TRect& p = fake.Primary;
  if (p.Width() > 0 && p.Height() > 0) return p;
  return {0, 0, fake.Screen.Width(), fake.Screen.Height()};
}
}  // namespace

TPoint FakeScreenPlatform::ScreenSize() {
  const TRect p = PrimaryOf(*this);
  return {p.Width(), p.Height()};
}

TRect FakeScreenPlatform::DesktopRect() {
  const TRect p = PrimaryOf(*this);
  // With a primary monitor starting at column 1000 of a picture 3000 wide, the desktop runs from
  // -1000 to 2000.
  return {-p.Left, -p.Top, Screen.Width() - p.Left, Screen.Height() - p.Top};
}

std::vector<TRect> FakeScreenPlatform::MonitorRects() {
  const TRect p = PrimaryOf(*this);
  std::vector<TRect> rects{{0, 0, p.Width(), p.Height()}};
  for (const TRect& o : Others)
    rects.push_back({o.Left - p.Left, o.Top - p.Top, o.Right - p.Left, o.Bottom - p.Top});
  return rects;
}

void FakeScreenPlatform::FetchScreen(bool userPicks, std::function<void(const std::string&)> done) {
  ++FetchCount;
  FetchForPick = userPicks;
  // Held, done waits for AnswerFetch, and a second fetch replaces it; otherwise it runs before
  // this returns, as with a back end that reads the screen live.
  if (HoldFetch)
    fetched_ = std::move(done);
  else
    done(FetchError);
}

void FakeScreenPlatform::AnswerFetch(const std::string& error) {
  // Taken out and cleared before the call, because done may start another fetch; clearing
  // afterwards would lose the new callback.
  std::function<void(const std::string&)> done = std::move(fetched_);
  fetched_ = nullptr;
  if (done) done(error);
}

void FakeScreenPlatform::GrabScreenRect(TBitmap& target, const TRect& screenRect,
                                        const TRect& targetRect) {
  ++GrabCount;
  // Runs before any pixel is copied, so a change it makes to Screen shows in the grab.
  if (DuringGrab) DuringGrab();
  // Off-screen parts come out black, as on the real screen.
  FillRect(target, targetRect, clBlack);
  const TRect p = PrimaryOf(*this);
  CopyRect(target, targetRect, Screen,
           {screenRect.Left + p.Left, screenRect.Top + p.Top, screenRect.Right + p.Left,
            screenRect.Bottom + p.Top});
}

bool FakeScreenPlatform::ForegroundWindowRect(TRect& rect) {
  if (!HasForeground) return false;
  rect = Foreground;
  return true;
}

bool FakeScreenPlatform::OtherProgramsForegroundWindowRect(TRect& rect) {
  // With the program's own window in front, PreviousForeground is given whatever HasForeground
  // says.
  if (!OwnWindowInFront) return ForegroundWindowRect(rect);
  rect = PreviousForeground;
  return true;
}

bool FakeScreenPlatform::WatchWindowLeaving(uintptr_t, std::function<void()> gone) {
  ++LeavingWatches;
  // A window not on the screen also drops the callback of an earlier watch, so ReportWindowGone
  // then calls nothing.
  gone_ = WindowOnScreen ? std::move(gone) : nullptr;
  return WindowOnScreen;
}

void FakeScreenPlatform::ReportWindowGone() {
  std::function<void()> gone = std::move(gone_);
  gone_ = nullptr;
  if (gone) gone();
}

TPoint FakeScreenPlatform::PointerDevicePixel(uintptr_t, double x, double y, double scale,
                                              uint64_t) {
  // Rounds down, also below zero: 10.6 at scale 1.25 is 13.25 and gives 13, while -0.5 gives -1
  // where a plain cast would give 0.
  return {int32_t(std::floor(x * scale)), int32_t(std::floor(y * scale))};
}

IScreenPlatform::HotKeyResult FakeScreenPlatform::RegisterHotKey(int id,
                                                                 const THotKeyCombination& keys) {
  // The old combination goes first, so a refused registration leaves the id with no key at all.
  Registered.erase(id);
  if (!Available) return HotKeyResult::Unavailable;
  if (std::find(TakenKeys.begin(), TakenKeys.end(), keys) != TakenKeys.end())
    return HotKeyResult::HeldByAnotherProgram;
  Registered[id] = keys;
  return HotKeyResult::Registered;
}

void FakeScreenPlatform::GrabWindowTheUserPicks(TBitmap& target) {
  ++GrabCount;
  if (PickRefused) throw Exception("Cannot read the screen: the screenshot was refused.");
  target.Assign(Picked);
}

std::string FakeScreenPlatform::HotKeysUnavailableReason() {
  return Available ? std::string() : "Global hot keys are not available on this display.";
}

void FakeScreenPlatform::Press(int id) {
  if (Registered.count(id) && handler_) handler_(id);
}

// Callbacks still held are dropped without being called. HasForeground and Available go back to
// true, and PointerAt to (-1, -1), since (0, 0) is a real pixel.
void FakeScreenPlatform::Reset() {
  Screen = TBitmap();
  Primary = {};
  Others.clear();
  Foreground = {};
  HasForeground = true;
  OwnWindowInFront = false;
  PreviousForeground = {};
  WindowOnScreen = false;
  LeavingWatches = 0;
  gone_ = nullptr;
  HoldFetch = false;
  FetchError.clear();
  Pointer = {};
  PointerRefusal.clear();
  FetchCount = 0;
  FetchForPick = false;
  fetched_ = nullptr;
  TakenKeys.clear();
  Available = true;
  Registered.clear();
  Described.clear();
  PicksWindow = PickRefused = PerMonitor = false;
  Picked = TBitmap();
  GrabCount = SyncCount = 0;
  DuringGrab = nullptr;
  PointerWindow = 0;
  PlacedAt = {};
  PointerAt = {-1, -1};
  handler_ = nullptr;
}

bool ScreenDisplayReachable(const char*) {
  return true;  // the fake screen is always there
}
