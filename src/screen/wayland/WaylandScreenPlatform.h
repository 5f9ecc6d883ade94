#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "screen/ScreenPlatform.h"

// The screen seam on a Wayland compositor. Pictures come from the desktop portal's screenshot;
// the foreground window from the compositor's i3-compatible IPC (sway's $SWAYSOCK) where there is
// one; global hot keys from the portal's GlobalShortcuts where the desktop offers it. Wayland lets
// no client place windows or move the pointer: those are left undone. Screen coordinates have their
// origin at the primary screen's top-left corner.
class TGlobalShortcuts;

class WaylandScreenPlatform final : public IScreenPlatform {
 public:
  WaylandScreenPlatform();
  ~WaylandScreenPlatform() override;
  TPoint ScreenSize() override;
  TRect DesktopRect() override;
  std::vector<TRect> MonitorRects() override;
  // Waits, on the event loop, for sway to take our windows off the screen, then for the portal's
  // picture, and keeps it for the grab made inside done.
  void FetchScreen(bool userPicks, std::function<void(const std::string&)> done) override;
  void GrabScreenRect(TBitmap& target, const TRect& screenRect, const TRect& targetRect) override;
  bool ForegroundWindowRect(TRect& rect) override;
  // sway's focus is never taken when it is ours: the same window.
  bool OtherProgramsForegroundWindowRect(TRect& rect) override {
    return ForegroundWindowRect(rect);
  }
  // Without sway's IPC the portal's interactive screenshot lets the user pick.
  bool UserPicksWindow() override;
  void GrabWindowTheUserPicks(TBitmap& target) override;
  // The portal's Screenshot has no option for the pointer.
  std::string ReadPointer(TPointerImage&) override;
  void Sync() override;
  // No client hears when the compositor takes a window away: the pause after hiding is all, and
  // FetchScreen waits for what sway tells.
  bool WatchWindowLeaving(uintptr_t window, std::function<void()> gone) override;
  void PlaceWindow(uintptr_t, const TRect&) override {}
  bool WindowPerMonitor() override { return true; }
  void MovePointer(uintptr_t, TPoint) override {}
  // Positions come in the surface's own units: the device pixel under them.
  TPoint PointerDevicePixel(uintptr_t, double x, double y, double scale, uint64_t) override;
  void DescribeHotKey(int id, const std::string& name, const std::string& description) override;
  HotKeyResult RegisterHotKey(int id, const THotKeyCombination& keys) override;
  void UnregisterHotKey(int id) override;
  void SetHotKeyHandler(std::function<void(int id)> handler) override;
  std::string HotKeysUnavailableReason() override;

 private:
  std::map<int, std::pair<std::string, std::string>> names_;  // name and description of each id
  std::function<void(int)> handler_;
  std::unique_ptr<TGlobalShortcuts> shortcuts_;
  QPointer<QObject> fetch_;  // the fetch running, the parent of its waits
  std::optional<TBitmap> fetched_;
};

// The one instance.
WaylandScreenPlatform& WaylandPlatform();
