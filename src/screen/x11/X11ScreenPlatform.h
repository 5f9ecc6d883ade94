#pragma once
#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <string>

#include "screen/ScreenPlatform.h"
#include "screen/x11/X11ActiveHistory.h"
#include "screen/x11/X11ForegroundWindow.h"
#include "screen/x11/X11HotKeys.h"
#include "screen/x11/X11PointerReports.h"
#include "screen/x11/X11ScreenGrabber.h"
#include "screen/x11/X11WindowLeaving.h"

// What the back end keeps on Qt's X connection. It lives while the application object does.
struct X11Session {
  X11Session(xcb_connection_t* connection, const xcb_screen_t* screen, int screenNumber,
             std::function<void(int)> dispatch);

  xcb_connection_t* connection;
  const xcb_screen_t* screen;
  X11ScreenGrabber grabber;
  X11ForegroundWindow foreground;
  X11ActiveHistory activeHistory;
  X11HotKeys hotKeys;
  X11WindowLeaving leaving;
  X11PointerReports pointer;
};

// The screen seam on an X11 display. Screen coordinates are root-window pixels with their origin at
// the primary monitor's top-left corner (RandR's monitors decide which that is); the root window's
// pixels outside it are still readable (other monitors), pixels off the root window come out black.
class X11ScreenPlatform final : public IScreenPlatform {
 public:
  X11ScreenPlatform() = default;
  ~X11ScreenPlatform() override = default;

  TPoint ScreenSize() override;
  TRect DesktopRect() override;
  std::vector<TRect> MonitorRects() override;
  // The grab reads the screen live: nothing to fetch first.
  void FetchScreen(bool, std::function<void(const std::string&)> done) override { done({}); }
  void GrabScreenRect(TBitmap& target, const TRect& screenRect, const TRect& targetRect) override;
  bool ForegroundWindowRect(TRect& rect) override;
  bool OtherProgramsForegroundWindowRect(TRect& rect) override;
  bool UserPicksWindow() override { return false; }
  void GrabWindowTheUserPicks(TBitmap&) override {}
  std::string ReadPointer(TPointerImage& pointer) override;
  void Sync() override;
  bool WatchWindowLeaving(uintptr_t window, std::function<void()> gone) override;
  void PlaceWindow(uintptr_t window, const TRect& rect) override;
  bool WindowPerMonitor() override { return false; }
  void MovePointer(uintptr_t window, TPoint point) override;
  TPoint PointerDevicePixel(uintptr_t window, double x, double y, double scale,
                            uint64_t time) override;
  // X11 grabs the keys itself: nobody shows them.
  void DescribeHotKey(int, const std::string&, const std::string&) override {}
  HotKeyResult RegisterHotKey(int id, const THotKeyCombination& keys) override;
  void UnregisterHotKey(int id) override;
  void SetHotKeyHandler(std::function<void(int id)> handler) override;
  std::string HotKeysUnavailableReason() override;

  // The X side for the running application object; null when it does not run on X11.
  X11Session* Session();
  // Gives back the grabs and the shared memory while the X connection is still open.
  void EndSession();

 private:
  // The first of the candidates that still shows, as a rectangle in screen coordinates.
  bool FirstShown(X11Session& session, const std::vector<ActiveWindowChoice>& candidates,
                  TRect& rect);

  std::unique_ptr<X11Session> session_;
  std::function<void(int)> handler_;
};

// The one instance; ScreenPlatform() gives it on an X11 display.
X11ScreenPlatform& X11Platform();
