/*
 * Gathers the focus facts that ActiveWindowCandidates chooses from, and measures windows in root
 * coordinates. VisibleRect picks the measure: a window with believable frame extents gets its
 * client rectangle less those margins, while others get the outermost frame that FrameRect climbs
 * to. Both go through RootRect, and a window that vanishes on the way yields nothing. Atoms are
 * looked up on first use and kept in the members passed to Atom.
 */
#include "screen/x11/X11ForegroundWindow.h"

#include <cstring>

#include "screen/x11/FrameExtents.h"
#include "screen/x11/XcbUtil.h"

using xcbutil::Wait;

X11ForegroundWindow::X11ForegroundWindow(xcb_connection_t* connection, xcb_window_t root)
    : c_(connection), root_(root) {}

xcb_atom_t X11ForegroundWindow::Atom(const char* name, xcb_atom_t& cache) {
  // A failed lookup leaves the cache at None, so the next call asks again.
  if (cache == XCB_ATOM_NONE) {
    auto reply =
        Wait(xcb_intern_atom_reply, c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name));
    if (reply) cache = reply->atom;
  }
  return cache;
}

std::optional<xcb_window_t> X11ForegroundWindow::WindowProperty(xcb_window_t window,
                                                                xcb_atom_t property) {
  auto reply = Wait(xcb_get_property_reply, c_,
                    xcb_get_property(c_, 0, window, property, XCB_ATOM_WINDOW, 0, 1));
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) < 4)
    return std::nullopt;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

FocusFacts X11ForegroundWindow::Facts() {
  FocusFacts facts;
  facts.root = root_;
  // Sent ahead of the property requests but collected last: the server answers in order, so this
  // is the focus from before those reads.
  auto focusCookie = xcb_get_input_focus(c_);
  xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK", netSupportingWmCheck_);
  xcb_atom_t active = Atom("_NET_ACTIVE_WINDOW", netActiveWindow_);
  if (auto wm = WindowProperty(root_, check); wm && *wm != XCB_WINDOW_NONE) {
    // A window that has gone makes the request fail; a live one names itself.
    auto self = WindowProperty(*wm, check);
    facts.windowManagerLive = self && *self == *wm;
  }
  facts.netActiveWindow = WindowProperty(root_, active);
  if (auto focus = Wait(xcb_get_input_focus_reply, c_, focusCookie))
    facts.inputFocus = focus->focus;
  return facts;
}

std::optional<TRect> X11ForegroundWindow::FrameRect(xcb_window_t window) {
  xcb_window_t top = window;
  // A window manager may nest the client in several windows, so the climb goes on until the parent
  // is the root. A parent of None means the window is itself the root.
  for (;;) {
    auto tree = Wait(xcb_query_tree_reply, c_, xcb_query_tree(c_, top));
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  return RootRect(top, true);
}

std::optional<TRect> X11ForegroundWindow::RootRect(xcb_window_t window, bool withBorder) {
  // Both requests go out before either reply is awaited, which costs one round trip instead of
  // two.
  auto geometryCookie = xcb_get_geometry(c_, window);
  auto originCookie = xcb_translate_coordinates(c_, window, root_, 0, 0);
  auto geometry = Wait(xcb_get_geometry_reply, c_, geometryCookie);
  auto origin = Wait(xcb_translate_coordinates_reply, c_, originCookie);
  if (!geometry || !origin) return std::nullopt;
  // The translated origin is the inside corner; the border lies around it.
  const int32_t border = withBorder ? geometry->border_width : 0;
  // The geometry's width leaves out the border: an inside corner at x 105, width 200 and border 5
  // give Left 100 and Right 310.
  return TRect{origin->dst_x - border, origin->dst_y - border,
               origin->dst_x + geometry->width + border, origin->dst_y + geometry->height + border};
}

std::optional<TRect> X11ForegroundWindow::VisibleRect(xcb_window_t window) {
  const xcb_atom_t extentsAtom = Atom("_GTK_FRAME_EXTENTS", gtkFrameExtents_);
  auto property = Wait(xcb_get_property_reply, c_,
                       xcb_get_property(c_, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4));
  std::optional<FrameExtents> extents;
  if (property && property->type == XCB_ATOM_CARDINAL && property->format == 32) {
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    // The length is in bytes, hence the division. Fewer than four values give no extents, and the
    // window is then measured by its frame.
    extents = FrameExtentsFrom(
        {values, size_t(xcb_get_property_value_length(property.get())) / sizeof(uint32_t)});
  }
  if (!extents) return FrameRect(window);
  // Such a window draws its own frame inside its margins; a window manager's frame around it,
  // if any, adds nothing that shows.
  const std::optional<TRect> client = RootRect(window, false);
  if (!client) return std::nullopt;
  // A client from x 100 to 400 with margins of 20 on both sides shows from 120 to 380.
  return WithoutFrameExtents(*client, *extents);
}
