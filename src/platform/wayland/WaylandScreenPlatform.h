#pragma once
#include <functional>
#include <string>

#include "platform/ScreenPlatform.h"

// The screen seam on a Wayland compositor. Pictures come from the desktop portal's screenshot;
// the foreground window from the compositor's i3-compatible IPC (sway's $SWAYSOCK) where there is
// one. Wayland lets no client place windows, move the pointer or take global hot keys: those are
// left undone. Screen coordinates have their origin at the primary screen's top-left corner.
class WaylandScreenPlatform final : public IScreenPlatform {
 public:
  TPoint ScreenSize() override;
  TRect DesktopRect() override;
  std::vector<TRect> MonitorRects() override;
  void GrabScreenRect(TBitmap& target, const TRect& screenRect, const TRect& targetRect) override;
  bool ForegroundWindowRect(TRect& rect) override;
  void Sync() override;
  void PlaceWindow(uintptr_t, const TRect&) override {}
  void MovePointer(uintptr_t, TPoint) override {}
  HotKeyResult RegisterHotKey(int, const THotKeyCombination&) override {
    return HotKeyResult::Unavailable;
  }
  void UnregisterHotKey(int) override {}
  void SetHotKeyHandler(std::function<void(int id)>) override {}
  std::string HotKeysUnavailableReason() override;
};

// The one instance.
WaylandScreenPlatform& WaylandPlatform();
