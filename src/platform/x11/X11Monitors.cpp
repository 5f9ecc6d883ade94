/*
 * Finds the monitors of an X screen through RandR and puts them into a dependable form: clipped to
 * the root window, the primary one first. QueryMonitors collects what the server reports and
 * passes it through ArrangeMonitors, so its callers get at least one entry.
 */
#include "platform/x11/X11Monitors.h"

#include <xcb/randr.h>

#include <algorithm>

#include "platform/x11/FrameExtents.h"
#include "platform/x11/XcbUtil.h"

std::vector<X11Monitor> ArrangeMonitors(std::vector<X11Monitor> reported, TPoint rootSize) {
  const TRect root{0, 0, rootSize.X, rootSize.Y};
  std::vector<X11Monitor> monitors;
  for (X11Monitor m : reported) {
    // On a root 1920 wide, a monitor from 1800 to 3000 shrinks to 1800 to 1920; one wholly outside
    // is dropped.
    m.rect = ClipRect(m.rect, root);
    if (m.rect.Width() > 0 && m.rect.Height() > 0) monitors.push_back(m);
  }
  // Callers use front() without a check, so the list must not be empty: the whole root stands in
  // as one primary monitor.
  if (monitors.empty()) return {{root, true}};
  auto primary =
      std::find_if(monitors.begin(), monitors.end(), [](const X11Monitor& m) { return m.primary; });
  if (primary == monitors.end()) primary = monitors.begin();
  // Moves the primary to the front and keeps the order of the others: A, B, C with C primary
  // becomes C, A, B.
  std::rotate(monitors.begin(), primary, primary + 1);
  // Leaves exactly one flag set, even if the server marked several monitors or none.
  for (size_t i = 0; i < monitors.size(); ++i) monitors[i].primary = i == 0;
  return monitors;
}

// If RandR is absent, too old or gives no reply, the list stays empty and the fallback for the
// whole root applies.
std::vector<X11Monitor> QueryMonitors(xcb_connection_t* c, xcb_window_t root, TPoint rootSize) {
  std::vector<X11Monitor> reported;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  if (randr && randr->present) {
    auto version =
        xcbutil::Wait(xcb_randr_query_version_reply, c,
                      xcb_randr_query_version(c, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION));
    // Monitors came with RandR 1.5.
    if (version && (version->major_version > 1 ||
                    (version->major_version == 1 && version->minor_version >= 5))) {
      auto answer = xcbutil::Wait(xcb_randr_get_monitors_reply, c,
                                  xcb_randr_get_monitors(c, root, 1 /* active only */));
      if (answer) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(answer.get()); it.rem;
             xcb_randr_monitor_info_next(&it))
          reported.push_back({{it.data->x, it.data->y, it.data->x + int32_t(it.data->width),
                               it.data->y + int32_t(it.data->height)},
                              it.data->primary != 0});
      }
    }
  }
  return ArrangeMonitors(std::move(reported), rootSize);
}
