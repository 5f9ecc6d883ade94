#pragma once
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <optional>

// The last window of another program that the window manager made the active one, followed
// through the root window's _NET_ACTIVE_WINDOW. A command chosen in this program's own window
// finds its own window active; the window the user worked in before is the one meant.
class X11ActiveHistory final : public QAbstractNativeEventFilter {
 public:
  X11ActiveHistory(xcb_connection_t* connection, xcb_window_t root);
  ~X11ActiveHistory() override = default;
  X11ActiveHistory(const X11ActiveHistory&) = delete;
  X11ActiveHistory& operator=(const X11ActiveHistory&) = delete;

  // That window; empty while no other program's window has been active since the start.
  std::optional<xcb_window_t> LastOther() const { return lastOther_; }

  // Whether window is one of this program's own.
  static bool Own(xcb_window_t window);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void ReadActive();

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_atom_t netActiveWindow_ = XCB_ATOM_NONE;
  std::optional<xcb_window_t> lastOther_;
};
