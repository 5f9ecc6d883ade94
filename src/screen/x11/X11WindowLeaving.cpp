#include "screen/x11/X11WindowLeaving.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <string>

#include "screen/x11/XcbUtil.h"

using xcbutil::Wait;

namespace {

// A compositor draws the screen from the windows' pictures at its own pace; after the frame has
// left, the screen shows it until the compositor's next frames. Three frames at 60 Hz.
constexpr int kCompositorFramesMs = 50;

}  // namespace

X11WindowLeaving::X11WindowLeaving(xcb_connection_t* connection, xcb_window_t root,
                                   int screenNumber)
    : c_(connection), root_(root) {
  // A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
  const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
  auto atom =
      Wait(xcb_intern_atom_reply, c_, xcb_intern_atom(c_, 0, uint16_t(name.size()), name.c_str()));
  if (atom) compositorSelection_ = atom->atom;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowLeaving::~X11WindowLeaving() {
  StopWatching(false);
}

xcb_window_t X11WindowLeaving::TopLevel(xcb_window_t window) {
  xcb_window_t top = window;
  for (;;) {
    auto tree = Wait(xcb_query_tree_reply, c_, xcb_query_tree(c_, top));
    if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return top;
    top = tree->parent;
  }
}

bool X11WindowLeaving::CompositorRuns() {
  if (compositorSelection_ == XCB_ATOM_NONE) return false;
  auto owner =
      Wait(xcb_get_selection_owner_reply, c_, xcb_get_selection_owner(c_, compositorSelection_));
  return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11WindowLeaving::Watch(xcb_window_t window, std::function<void()> gone) {
  StopWatching(false);
  const xcb_window_t top = TopLevel(window);
  auto attributes = Wait(xcb_get_window_attributes_reply, c_, xcb_get_window_attributes(c_, top));
  // Minimised or hidden: the window manager has taken the frame away already.
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  watched_ = top;
  gone_ = std::move(gone);
  compositor_ = CompositorRuns();
  oldMask_ = attributes->your_event_mask;
  maskChanged_ = !(oldMask_ & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  if (maskChanged_) {
    // Sent before the window is hidden, so the frame's unmapping, which follows it, is heard.
    const uint32_t mask = oldMask_ | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, top, XCB_CW_EVENT_MASK, &mask);
  }
  return true;
}

void X11WindowLeaving::StopWatching(bool destroyed) {
  if (watched_ != XCB_WINDOW_NONE && maskChanged_ && !destroyed) {
    // The window manager may destroy the frame at any moment: a failure here is expected and
    // dropped, never reported as an error.
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(c_, watched_, XCB_CW_EVENT_MASK, &oldMask_);
    xcb_discard_reply(c_, cookie.sequence);
    xcb_flush(c_);
  }
  watched_ = XCB_WINDOW_NONE;
  maskChanged_ = false;
  gone_ = nullptr;
}

void X11WindowLeaving::Left(bool destroyed) {
  std::function<void()> gone = std::move(gone_);
  StopWatching(destroyed);
  if (!gone) return;
  // Reported from the event loop, never inside Qt's event handling.
  if (compositor_)
    QTimer::singleShot(kCompositorFramesMs, Qt::PreciseTimer, &queue_, std::move(gone));
  else
    QMetaObject::invokeMethod(&queue_, std::move(gone), Qt::QueuedConnection);
}

bool X11WindowLeaving::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (watched_ == XCB_WINDOW_NONE || eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_UNMAP_NOTIFY:
      if (reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == watched_) Left(false);
      break;
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == watched_) Left(true);
      break;
    default:
      break;
  }
  // Qt handles the event as well (its own window's unmapping).
  return false;
}
