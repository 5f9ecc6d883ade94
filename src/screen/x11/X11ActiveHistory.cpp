#include "screen/x11/X11ActiveHistory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstring>

#include "screen/x11/XcbUtil.h"

using xcbutil::Wait;

X11ActiveHistory::X11ActiveHistory(xcb_connection_t* connection, xcb_window_t root)
    : c_(connection), root_(root) {
  const char name[] = "_NET_ACTIVE_WINDOW";
  auto atom =
      Wait(xcb_intern_atom_reply, c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name));
  if (atom) netActiveWindow_ = atom->atom;
  // The root's property changes reach this connection only with PropertyChange selected; Qt
  // selects it for itself, and its other events on the root stay as they are.
  auto attributes = Wait(xcb_get_window_attributes_reply, c_, xcb_get_window_attributes(c_, root_));
  if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
  ReadActive();
}

bool X11ActiveHistory::Own(xcb_window_t window) {
  if (!qGuiApp) return false;
  for (const QWindow* w : QGuiApplication::allWindows())
    if (w->handle() && xcb_window_t(w->winId()) == window) return true;
  return false;
}

void X11ActiveHistory::ReadActive() {
  if (netActiveWindow_ == XCB_ATOM_NONE) return;
  auto reply = Wait(xcb_get_property_reply, c_,
                    xcb_get_property(c_, 0, root_, netActiveWindow_, XCB_ATOM_WINDOW, 0, 1));
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) < 4)
    return;
  const xcb_window_t active =
      *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  // None comes between two windows too (the window manager takes the focus from one before it
  // gives it to the next), and says nothing about which came before ours.
  if (active != XCB_WINDOW_NONE && active != root_ && !Own(active)) lastOther_ = active;
}

bool X11ActiveHistory::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
  // Read as the change arrives: two changes in a row (another window, then ours) must not be
  // seen as one.
  if (e->window == root_ && e->atom == netActiveWindow_) ReadActive();
  return false;
}
