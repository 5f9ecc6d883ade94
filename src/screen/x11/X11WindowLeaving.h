#pragma once
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

// Tells when a window of this program that is being hidden has really left the screen: the X
// server unmaps the window at once, but a reparenting window manager takes its frame away in its
// own time, and a busy one may take longer than any fixed pause. The frame's UnmapNotify (or its
// DestroyNotify) says so, on Qt's own connection, through Qt's native event filter.
class X11WindowLeaving final : public QAbstractNativeEventFilter {
 public:
  X11WindowLeaving(xcb_connection_t* connection, xcb_window_t root, int screenNumber);
  ~X11WindowLeaving() override;
  X11WindowLeaving(const X11WindowLeaving&) = delete;
  X11WindowLeaving& operator=(const X11WindowLeaving&) = delete;

  // Called before window is hidden. False when neither the window nor its frame is on the
  // screen. Otherwise true, and gone is called from the event loop once the frame has left it
  // (where a compositor draws the screen, a little later, when it has drawn a frame without it).
  // A later Watch replaces an earlier one.
  bool Watch(xcb_window_t window, std::function<void()> gone);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // The window's ancestor just below the root: the frame under a reparenting window manager,
  // the window itself without one.
  xcb_window_t TopLevel(xcb_window_t window);
  bool CompositorRuns();
  void Left(bool destroyed);
  void StopWatching(bool destroyed);

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
  xcb_window_t watched_ = XCB_WINDOW_NONE;
  // The event mask this connection had on the watched window, to be put back; Qt's own windows
  // already report their unmapping and are left as they are.
  bool maskChanged_ = false;
  uint32_t oldMask_ = 0;
  bool compositor_ = false;
  std::function<void()> gone_;
  QObject queue_;  // context of the queued reports: they die with this object
};
