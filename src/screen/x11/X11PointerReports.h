#pragma once
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <array>
#include <cstddef>

#include "core/Types.h"

// Where the X server said the pointer was, in a window's own device pixels, for the last pointer
// events of this program's windows (core and XInput 2 presses, releases, moves and enterings).
// The toolkit hands a position on in its own units, the server's divided by the scale and, for
// widgets, rounded to whole units; at a fractional scale, multiplying that back misses the pixel
// (701 / 1.5 = 467.3 becomes 467, and 467 * 1.5 = 700.5), so the pixel is looked up here
// instead: the event of that window, with that time stamp, whose position gives those units.
class X11PointerReports final : public QAbstractNativeEventFilter {
 public:
  explicit X11PointerReports(xcb_connection_t* connection);
  ~X11PointerReports() override = default;
  X11PointerReports(const X11PointerReports&) = delete;
  X11PointerReports& operator=(const X11PointerReports&) = delete;

  // The device pixel of the latest event in window at time (0: any) whose position, divided by
  // scale, is (x, y), or gives (x, y) once rounded; without one, the pixel under (x, y) times
  // scale.
  TPoint DevicePixel(xcb_window_t window, double x, double y, double scale, uint64_t time) const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Report {
    xcb_window_t window = XCB_WINDOW_NONE;
    uint32_t time = 0;
    double x = 0, y = 0;  // device pixels, fractions where XInput 2 gives them
  };
  void Note(xcb_window_t window, uint32_t time, double x, double y);

  uint8_t xinputOpcode_ = 0;
  std::array<Report, 64> reports_{};
  size_t next_ = 0;  // the oldest report, overwritten next
};
