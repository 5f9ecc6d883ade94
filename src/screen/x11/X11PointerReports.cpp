#include "screen/x11/X11PointerReports.h"

#include <QCoreApplication>
#include <cmath>
#include <cstring>

#include "screen/x11/XcbUtil.h"

using xcbutil::Wait;

namespace {

// XInput 2 event types (XI2.h) of the pointer events the toolkit turns into mouse events.
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiMotion = 6;
constexpr uint16_t kXiEnter = 7;

// XInput 2 device and enter events carry the time at byte 12, the event window at byte 24 and
// event_x, event_y as 16.16 fixed point at bytes 40 and 44 on the wire; xcb inserts the 4-byte
// full sequence number at byte 32 of a generic event, after which everything lies 4 bytes
// further on.
constexpr size_t kXiTime = 12;
constexpr size_t kXiEventWindow = 24;
constexpr size_t kXiEventX = 44;
constexpr size_t kXiEventY = 48;

template <class T>
T Field(const void* event, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(event) + offset, sizeof value);
  return value;
}

// Whether the toolkit's units come from the device position: divided by the scale, taken whole
// first or not, and kept as they are or rounded to whole units.
bool GivesUnits(double device, double units, double scale) {
  for (const double d : {device, std::trunc(device)}) {
    if (std::abs(d / scale - units) < 1e-6) return true;
    if (std::abs(std::round(d / scale) - units) < 1e-6) return true;
  }
  return false;
}

}  // namespace

X11PointerReports::X11PointerReports(xcb_connection_t* connection) {
  const char name[] = "XInputExtension";
  auto xinput = Wait(xcb_query_extension_reply, connection,
                     xcb_query_extension(connection, uint16_t(std::strlen(name)), name));
  if (xinput && xinput->present) xinputOpcode_ = xinput->major_opcode;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

void X11PointerReports::Note(xcb_window_t window, uint32_t time, double x, double y) {
  reports_[next_] = {window, time, x, y};
  next_ = (next_ + 1) % reports_.size();
}

TPoint X11PointerReports::DevicePixel(xcb_window_t window, double x, double y, double scale,
                                      uint64_t time) const {
  // The newest first: the toolkit hands an event on after the filter has seen it, sometimes
  // after later ones too.
  for (size_t i = 1; i <= reports_.size(); ++i) {
    const Report& r = reports_[(next_ + reports_.size() - i) % reports_.size()];
    if (r.window != window || (time != 0 && r.time != uint32_t(time))) continue;
    if (GivesUnits(r.x, x, scale) && GivesUnits(r.y, y, scale))
      return {int32_t(std::floor(r.x)), int32_t(std::floor(r.y))};
  }
  return {int32_t(std::floor(x * scale)), int32_t(std::floor(y * scale))};
}

bool X11PointerReports::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: {
      // Presses, releases and moves share their layout.
      auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
      Note(e->event, e->time, e->event_x, e->event_y);
      break;
    }
    case XCB_ENTER_NOTIFY: {
      auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(event);
      Note(e->event, e->time, e->event_x, e->event_y);
      break;
    }
    case XCB_GE_GENERIC: {
      auto* e = reinterpret_cast<xcb_ge_generic_event_t*>(event);
      if (xinputOpcode_ == 0 || e->extension != xinputOpcode_) break;
      const uint16_t type = e->event_type;
      if (type != kXiButtonPress && type != kXiButtonRelease && type != kXiMotion &&
          type != kXiEnter)
        break;
      Note(Field<uint32_t>(event, kXiEventWindow), Field<uint32_t>(event, kXiTime),
           Field<int32_t>(event, kXiEventX) / 65536.0, Field<int32_t>(event, kXiEventY) / 65536.0);
      break;
    }
    default:
      break;
  }
  return false;
}
