#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Graphics.h"
#include "core/HotKeyCombination.h"
#include "core/PointerImage.h"
#include "core/Types.h"

// The screen as the capture commands see it. The program links the X11 (screen/x11) and the
// Wayland (screen/wayland) back ends and uses the one for the platform Qt runs on
// (screen/native); window tests link the fake (screen/fake). Nothing here knows which.
class IScreenPlatform {
 public:
  virtual ~IScreenPlatform() = default;

  // Size of the primary screen (monitor) in device pixels; screen coordinates have their origin
  // at its top-left corner.
  virtual TPoint ScreenSize() = 0;
  // The whole desktop, every monitor, in screen coordinates (it may start left of or above the
  // primary screen).
  virtual TRect DesktopRect() = 0;
  // Every monitor, in screen coordinates, the primary one first.
  virtual std::vector<TRect> MonitorRects() = 0;

  // Fetches what the screen shows now, for the grab of the capture that follows (GrabScreenRect,
  // or GrabWindowTheUserPicks when userPicks): called once the capture's window has left the
  // screen. done gets an empty text when the grab can be made, or one sentence why it cannot; the
  // grab is made inside done, and what was fetched is not kept past it. A back end that reads the
  // screen live calls done at once, before this returns; one that must wait (for a portal's
  // answer) returns at once and calls done later, from the event loop, never waiting in a loop of
  // its own. done may never be called when the program ends meanwhile.
  virtual void FetchScreen(bool userPicks, std::function<void(const std::string& error)> done) = 0;

  // Copies what the screen shows inside ScreenRect onto TargetRect of Target, one to one. Pixels of
  // ScreenRect that lie off the screen come out as one fixed colour (black); where the back end
  // waited for its picture, from what FetchScreen fetched. Raises Exception when the screen cannot
  // be read.
  virtual void GrabScreenRect(TBitmap& target, const TRect& screenRect,
                              const TRect& targetRect) = 0;

  // The foreground window's outer rectangle (frame and caption included) in screen coordinates.
  // False when there is no foreground window.
  virtual bool ForegroundWindowRect(TRect& rect) = 0;
  // The same for a command chosen in this program's own window, which is then in front: the
  // window of another program (or the desktop) that was in front before this program's.
  virtual bool OtherProgramsForegroundWindowRect(TRect& rect) = 0;

  // Where no program may learn which window is in front (most Wayland desktops), the desktop
  // lets the user pick the window instead: true there, and ForegroundWindowRect is not asked.
  virtual bool UserPicksWindow() = 0;
  // Sets target to the picture (pf24bit, its own size) of the window the user picked during
  // FetchScreen(true, ...). Raises Exception when the user refused or the picture cannot be had.
  virtual void GrabWindowTheUserPicks(TBitmap& target) = 0;

  // The mouse pointer's picture and where it points (screen coordinates), for a capture that
  // shows it. Empty when pointer was filled in; otherwise one sentence why it cannot be had here.
  virtual std::string ReadPointer(TPointerImage& pointer) = 0;

  // Makes sure every request sent so far (a window unmapped, say) has reached the display.
  virtual void Sync() = 0;

  // Asked just before a top-level window of this program (by its native id) is hidden for a
  // grab: false when neither it nor a frame drawn around it shows on the screen (minimised,
  // hidden), and there is nothing to wait for. Otherwise true, and gone is called later, from the
  // event loop, once the window system says that they have left the screen (where a compositor
  // draws the screen, once it has had time to draw it without them). It may never be called.
  virtual bool WatchWindowLeaving(uintptr_t window, std::function<void()> gone) = 0;

  // Puts window (a top-level window of this program outside the window manager's care, by its
  // native id) over rect, in screen coordinates and device pixels, whatever scale the toolkit
  // gives the monitors it spans.
  virtual void PlaceWindow(uintptr_t window, const TRect& rect) = 0;
  // Where no program may place its windows (Wayland), a window covers at most one monitor, and
  // a picture of the whole desktop needs one full-screen window on each: true there. Then
  // MonitorRects() lists the monitors in the toolkit's order of its screens, the primary first.
  virtual bool WindowPerMonitor() = 0;

  // Moves the mouse pointer onto the device pixel point of window (a window of this program, by
  // its native id), as if the user had moved it there: the window hears of the move as usual.
  virtual void MovePointer(uintptr_t window, TPoint point) = 0;
  // The device pixel of window (a window of this program, by its native id) on which the window
  // system reported the pointer event that the toolkit gives at (x, y) in the window's units of
  // scale device pixels each, with the window system's time stamp time (0: unknown): the window
  // system's own pixel where it reports one. At a fractional scale the toolkit's units, rounded
  // to whole ones, times the scale may miss it by a pixel.
  virtual TPoint PointerDevicePixel(uintptr_t window, double x, double y, double scale,
                                    uint64_t time) = 0;

  // Global hot keys. Registering an id again first gives back its old combination.
  enum class HotKeyResult { Registered, HeldByAnotherProgram, Unavailable };
  // How the desktop names id where it binds the keys itself and shows them to the user (a short
  // name that stays the same between runs, and the words for it); said before RegisterHotKey.
  virtual void DescribeHotKey(int id, const std::string& name, const std::string& description) = 0;
  virtual HotKeyResult RegisterHotKey(int id, const THotKeyCombination& keys) = 0;
  virtual void UnregisterHotKey(int id) = 0;
  // Called with the id of a registered hot key each time it is pressed.
  virtual void SetHotKeyHandler(std::function<void(int id)> handler) = 0;
  // Why hot keys cannot work on this display (empty when they can).
  virtual std::string HotKeysUnavailableReason() = 0;
};

// The back end this program uses.
IScreenPlatform& ScreenPlatform();

// Asked before the toolkit starts, which would abort the program on a display it cannot reach:
// whether the back end's display server answers at displayName (null: the default one).
bool ScreenDisplayReachable(const char* displayName);
