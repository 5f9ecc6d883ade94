#pragma once
#include <map>
#include <vector>

#include "screen/ScreenPlatform.h"

// A screen held in memory, for window tests: its pixels, the foreground window and the combinations
// other programs hold are set by the test; hot-key presses are sent by the test.
class FakeScreenPlatform : public IScreenPlatform {
 public:
  TBitmap Screen;      // what the screen shows
  TRect Foreground{};  // the foreground window's rectangle
  bool HasForeground = true;
  std::vector<THotKeyCombination> TakenKeys;  // combinations other programs hold
  bool Available = true;  // false: hot keys unavailable, as on a display without X11
  std::map<int, THotKeyCombination> Registered;
  // Where MovePointer last put the pointer, and in which window; the test reports the move.
  uintptr_t PointerWindow = 0;
  TPoint PointerAt{-1, -1};
  int GrabCount = 0;
  // Called inside each grab, as things that happen while a capture runs.
  std::function<void()> DuringGrab;
  int SyncCount = 0;

  // The desktop is Screen; the primary screen is its part Primary (the whole of it when empty).
  TRect Primary{};
  TPoint ScreenSize() override;
  TRect DesktopRect() override;
  // Further monitors besides the primary one, in Screen's coordinates.
  std::vector<TRect> Others;
  std::vector<TRect> MonitorRects() override;
  // The fetch before each grab answers at once with FetchError (empty: the grab follows), or, with
  // HoldFetch, only when the test calls AnswerFetch, as a portal that takes its time.
  bool HoldFetch = false;
  std::string FetchError;
  int FetchCount = 0;
  bool FetchForPick = false;  // whether the last fetch was for the window the user picks
  void FetchScreen(bool userPicks, std::function<void(const std::string&)> done) override;
  // Whether a held fetch waits for its answer; gives it (from the test's event loop).
  bool FetchWaiting() const { return bool(fetched_); }
  void AnswerFetch(const std::string& error);
  void GrabScreenRect(TBitmap& target, const TRect& screenRect, const TRect& targetRect) override;
  bool ForegroundWindowRect(TRect& rect) override;
  // One of the program's own windows is in front, and before it PreviousForeground was.
  bool OwnWindowInFront = false;
  TRect PreviousForeground{};
  bool OtherProgramsForegroundWindowRect(TRect& rect) override;
  // As on a desktop where the user picks the window: the picture picked, or a refusal.
  bool PicksWindow = false;
  TBitmap Picked;
  bool PickRefused = false;
  bool UserPicksWindow() override { return PicksWindow; }
  void GrabWindowTheUserPicks(TBitmap& target) override;
  // The pointer ReadPointer gives, or PointerRefusal when that is not empty.
  TPointerImage Pointer;
  std::string PointerRefusal;
  std::string ReadPointer(TPointerImage& pointer) override {
    if (PointerRefusal.empty()) pointer = Pointer;
    return PointerRefusal;
  }
  void Sync() override { ++SyncCount; }
  // Whether the window being hidden is on the screen (then the test reports when it has left,
  // ReportWindowGone), and how often the program asked.
  bool WindowOnScreen = false;
  int LeavingWatches = 0;
  bool WatchWindowLeaving(uintptr_t window, std::function<void()> gone) override;
  void ReportWindowGone();
  // Where PlaceWindow last put a window.
  TRect PlacedAt{};
  void PlaceWindow(uintptr_t, const TRect& rect) override { PlacedAt = rect; }
  bool PerMonitor = false;  // as on Wayland: a window of its own on each monitor
  bool WindowPerMonitor() override { return PerMonitor; }
  void MovePointer(uintptr_t window, TPoint point) override {
    PointerWindow = window;
    PointerAt = point;
  }
  TPoint PointerDevicePixel(uintptr_t, double x, double y, double scale, uint64_t) override;
  std::map<int, std::string> Described;  // "name: description" of each id
  void DescribeHotKey(int id, const std::string& name, const std::string& description) override {
    Described[id] = name + ": " + description;
  }
  HotKeyResult RegisterHotKey(int id, const THotKeyCombination& keys) override;
  void UnregisterHotKey(int id) override { Registered.erase(id); }
  void SetHotKeyHandler(std::function<void(int id)> handler) override {
    handler_ = std::move(handler);
  }
  std::string HotKeysUnavailableReason() override;

  // As if the user pressed the registered hot key with this id.
  void Press(int id);
  void Reset();

 private:
  std::function<void(int)> handler_;
  std::function<void()> gone_;
  std::function<void(const std::string&)> fetched_;
};

FakeScreenPlatform& FakeScreen();
