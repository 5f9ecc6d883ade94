#pragma once
#include <xcb/xcb.h>

#include <optional>

#include "core/Types.h"
#include "screen/x11/ActiveWindowChoice.h"

// Asks the X server which window has the focus and where its frame lies.
class X11ForegroundWindow {
 public:
  X11ForegroundWindow(xcb_connection_t* connection, xcb_window_t root);

  FocusFacts Facts();

  // The outer rectangle (border included) of the top-level window holding window: the child of
  // the root reached by walking up the parents, which is the frame under a reparenting window
  // manager. Root coordinates. Empty when the window no longer exists.
  std::optional<TRect> FrameRect(xcb_window_t window);

  // What of window shows on the screen, in root coordinates: a client-decorated window
  // (_GTK_FRAME_EXTENTS) less its invisible margins, any other one with its frame (FrameRect).
  std::optional<TRect> VisibleRect(xcb_window_t window);

 private:
  // The window's rectangle in root coordinates, with or without its border.
  std::optional<TRect> RootRect(xcb_window_t window, bool withBorder);
  xcb_atom_t Atom(const char* name, xcb_atom_t& cache);
  std::optional<xcb_window_t> WindowProperty(xcb_window_t window, xcb_atom_t property);

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_atom_t netActiveWindow_ = XCB_ATOM_NONE;
  xcb_atom_t netSupportingWmCheck_ = XCB_ATOM_NONE;
  xcb_atom_t gtkFrameExtents_ = XCB_ATOM_NONE;
};
