/*
 * Turns the server's monitor list into one that is never empty and starts with the primary, and
 * cuts rectangles along monitor edges to find what no monitor covers. QueryMonitors gathers the
 * raw rectangles and sends them through ArrangeMonitors on every path, so a failed request ends in
 * the same fallback as an empty answer. ArrangeMonitors and UncoveredParts work on their arguments
 * alone and need no connection.
 */
#include "screen/x11/X11Monitors.h"

#include <xcb/randr.h>

#include <algorithm>

#include "screen/x11/FrameExtents.h"
#include "screen/x11/XcbUtil.h"

std::vector<X11Monitor> ArrangeMonitors(std::vector<X11Monitor> reported, TPoint rootSize) {
  const TRect root{0, 0, rootSize.X, rootSize.Y};
  std::vector<X11Monitor> monitors;
  for (X11Monitor m : reported) {
    m.rect = ClipRect(m.rect, root);
    if (m.rect.Width() > 0 && m.rect.Height() > 0) monitors.push_back(m);
  }
  if (monitors.empty()) return {{root, true}};
  auto primary =
      std::find_if(monitors.begin(), monitors.end(), [](const X11Monitor& m) { return m.primary; });
  if (primary == monitors.end()) primary = monitors.begin();
  // Only the range up to the primary turns, so the others keep their order: A, B, C, D with C
  // primary becomes C, A, B, D.
  std::rotate(monitors.begin(), primary, primary + 1);
  // Leaves exactly one flag set, even if several monitors or none came in marked.
  for (size_t i = 0; i < monitors.size(); ++i) monitors[i].primary = i == 0;
  return monitors;
}

std::vector<TRect> UncoveredParts(const TRect& r, const std::vector<X11Monitor>& monitors) {
  // Cut r along every monitor edge inside it; each cell of that grid is either wholly covered by
  // some monitor or wholly uncovered. Few monitors make few cells.
  std::vector<int32_t> xs{r.Left, r.Right}, ys{r.Top, r.Bottom};
  for (const X11Monitor& m : monitors) {
    for (int32_t x : {m.rect.Left, m.rect.Right})
      if (x > r.Left && x < r.Right) xs.push_back(x);
    for (int32_t y : {m.rect.Top, m.rect.Bottom})
      if (y > r.Top && y < r.Bottom) ys.push_back(y);
  }
  // Monitors side by side share an edge; unique drops such repeats but needs sorted input.
  for (auto* edges : {&xs, &ys}) {
    std::sort(edges->begin(), edges->end());
    edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
  }
  std::vector<TRect> parts;
  for (size_t j = 0; j + 1 < ys.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // With r 300 x 100 at the origin and one monitor covering x 0 to 200, xs is 0, 200, 300 and
      // only the cell from 200 to 300 is kept.
      const TRect cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
      const bool covered = std::any_of(monitors.begin(), monitors.end(), [&](const X11Monitor& m) {
        return m.rect.Left <= cell.Left && cell.Right <= m.rect.Right && m.rect.Top <= cell.Top &&
               cell.Bottom <= m.rect.Bottom;
      });
      if (!covered && cell.Width() > 0 && cell.Height() > 0) parts.push_back(cell);
    }
  return parts;
}

std::vector<X11Monitor> QueryMonitors(xcb_connection_t* c, xcb_window_t root, TPoint rootSize) {
  std::vector<X11Monitor> reported;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  if (randr && randr->present) {
    // The reply names the version the server will speak, which can be lower than the one sent.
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
