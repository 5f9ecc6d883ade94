/*
 * Serves screen size, grabs, window rectangles, pointer and global hot keys from one X11Session,
 * which Session() builds on Qt's connection at first need. Most calls ask it for the session and
 * return a neutral value or an error when Qt does not run on X11. The server works in root pixels
 * and callers in pixels counted from the primary monitor's corner, so that corner is subtracted
 * from results and added to requests. The layout is queried again for each such call, so a changed
 * monitor setup takes effect at once. The session must be released while Qt's connection is open,
 * which a Qt post routine sees to.
 */
#include "screen/x11/X11ScreenPlatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/Exceptions.h"
#include "screen/x11/FrameExtents.h"
#include "screen/x11/GrabPlan.h"
#include "screen/x11/X11Cursor.h"
#include "screen/x11/X11Monitors.h"
#include "screen/x11/XcbUtil.h"

namespace {

// Empty without an application object; the error text of GrabScreenRect then leaves the platform
// out.
std::string PlatformName() {
  return qGuiApp ? QGuiApplication::platformName().toStdString() : std::string();
}

// The screen Qt opened: the one $DISPLAY names, if the server has it; and its number.
std::pair<const xcb_screen_t*, int> DefaultScreen(xcb_connection_t* c) {
  int number = 0;
  char* host = nullptr;
  int display = 0;
  // A null name makes xcb read $DISPLAY. The host string it allocates belongs to the caller, hence
  // the free; freeing null after a failed parse does nothing.
  if (!xcb_parse_display(nullptr, &host, &display, &number)) number = 0;
  std::free(host);
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  const xcb_screen_t* first = it.data;
  // Screen records vary in length, so they must be walked with xcb_screen_next and cannot be
  // indexed. The number returned always matches the screen returned, 0 with the first one when the
  // wanted number does not exist.
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
    if (i == number) return {it.data, i};
  return {first, 0};
}

// What screen coordinates rest on, asked of the server once per call: the root window's size and
// the monitors, primary first, in root pixels (device pixels: the toolkit's scale factors play no
// part).
struct RootLayout {
  TPoint size;
  // Primary() takes the first entry, so it needs at least one monitor here.
  std::vector<X11Monitor> monitors;
  const TRect& Primary() const { return monitors.front().rect; }
};

RootLayout QueryLayout(X11Session& session) {
  // One size serves both the layout and the monitor query, so the two cannot disagree within a
  // call.
  const TPoint size = session.grabber.RootSize();
  return {size, QueryMonitors(session.connection, session.screen->root, size)};
}

// r moved by (dx, dy).
TRect Offset(const TRect& r, int32_t dx, int32_t dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// r must lie inside target, because nothing is clipped here. Pixels take 3 bytes, and an r without
// height writes nothing.
void FillBlack(TBitmap& target, const TRect& r) {
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    std::memset(target.ScanLine(y) + 3 * size_t(r.Left), 0, 3 * size_t(r.Width()));
}

// qAddPostRoutine takes a plain function pointer, which can carry no object; the platform is
// therefore reached through X11Platform().
void EndSessionAtExit() {
  X11Platform().EndSession();
}

}  // namespace

X11Session::X11Session(xcb_connection_t* c, const xcb_screen_t* s, int screenNumber,
                       std::function<void(int)> dispatch)
    : connection(c),
      screen(s),
      grabber(c, s),
      foreground(c, s->root),
      activeHistory(c, s->root),
      hotKeys(c, s->root, std::move(dispatch)),
      leaving(c, s->root, screenNumber),
      pointer(c) {}

X11ScreenPlatform& X11Platform() {
  static X11ScreenPlatform platform;
  return platform;
}

// A null result is not remembered: a call made before the application object exists fails, and a
// later one tries again. After EndSession the next call likewise builds a new session if Qt still
// runs on X11.
X11Session* X11ScreenPlatform::Session() {
  if (session_) return session_.get();
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* c = x11->connection();
  const auto [screen, number] = DefaultScreen(c);
  session_ = std::make_unique<X11Session>(c, screen, number, [this](int id) {
    // handler_ is looked up at each key press, so it may be set or replaced before or after the
    // session is made. Calling an empty std::function would throw, hence the test.
    if (handler_) handler_(id);
  });
  // Qt closes its connection when the application object goes; release ours first.
  qAddPostRoutine(EndSessionAtExit);
  return session_.get();
}

void X11ScreenPlatform::EndSession() {
  session_.reset();
}

TPoint X11ScreenPlatform::ScreenSize() {
  X11Session* session = Session();
  if (!session) return {};
  // The copy matters: Primary() refers into a temporary layout that is gone after this statement.
  const TRect primary = QueryLayout(*session).Primary();
  return {primary.Width(), primary.Height()};
}

TRect X11ScreenPlatform::DesktopRect() {
  X11Session* session = Session();
  if (!session) return {};
  const RootLayout layout = QueryLayout(*session);
  // With a 3840x1080 root and the primary monitor at (1920, 0) this gives left -1920, top 0, right
  // 1920, bottom 1080: what lies left of the primary monitor has negative coordinates.
  return Offset({0, 0, layout.size.X, layout.size.Y}, -layout.Primary().Left,
                -layout.Primary().Top);
}

std::vector<TRect> X11ScreenPlatform::MonitorRects() {
  X11Session* session = Session();
  if (!session) return {};
  const RootLayout layout = QueryLayout(*session);
  std::vector<TRect> rects;
  // The order of QueryMonitors is kept, so the primary monitor comes first and starts at (0, 0).
  for (const X11Monitor& m : layout.monitors)
    rects.push_back(Offset(m.rect, -layout.Primary().Left, -layout.Primary().Top));
  return rects;
}

void X11ScreenPlatform::GrabScreenRect(TBitmap& target, const TRect& screenRect,
                                       const TRect& targetRect) {
  X11Session* session = Session();
  if (!session) {
    std::string platform = PlatformName();
    throw Exception("Cannot read the screen: the program does not run on an X11 display" +
                    (platform.empty() ? std::string(".") : " (platform \"" + platform + "\")."));
  }
  const RootLayout layout = QueryLayout(*session);
  // plan.read is in root pixels, while plan.fill and plan.readAt are in pixels of target.
  GrabPlan plan = PlanGrab(screenRect, targetRect, {layout.Primary().Left, layout.Primary().Top},
                           layout.size, {target.Width(), target.Height()});
  if (plan.fill.Width() <= 0) return;
  // Black goes in before the read, which then overwrites what the root window can supply; the
  // other way round it would wipe the picture.
  if (!plan.ReadsEverything()) FillBlack(target, plan.fill);
  if (plan.read.Width() > 0) {
    // The pointer is the target pixel that receives the read's top-left corner; each further row
    // starts Stride() bytes on.
    session->grabber.Read(plan.read, target.ScanLine(plan.readAt.Y) + 3 * size_t(plan.readAt.X),
                          size_t(target.Stride()));
    // The root window's pixels that no monitor shows are nobody's picture: black, like the parts
    // off the root.
    for (const TRect& part : UncoveredParts(plan.read, layout.monitors))
      FillBlack(target,
                Offset(part, plan.readAt.X - plan.read.Left, plan.readAt.Y - plan.read.Top));
  }
}

bool X11ScreenPlatform::FirstShown(X11Session& session,
                                   const std::vector<ActiveWindowChoice>& candidates, TRect& rect) {
  // The candidates are tried in order of preference, and rect changes only when true is returned.
  const RootLayout layout = QueryLayout(session);
  const TRect& primary = layout.Primary();
  for (const ActiveWindowChoice& choice : candidates) {
    // The whole screen means the primary monitor, not the root window, and it ends the search
    // without asking the server about a window.
    if (choice.kind == ActiveWindowChoice::Kind::WholeScreen) {
      rect = {0, 0, primary.Width(), primary.Height()};
      return true;
    }
    if (std::optional<TRect> shown = session.foreground.VisibleRect(choice.window)) {
      // Parts off the desktop show nothing and are left out.
      const TRect onDesktop = ClipRect(*shown, {0, 0, layout.size.X, layout.size.Y});
      // A window spanning 2000 to 2400 in root pixels, with the primary monitor starting at 1920,
      // comes out as 80 to 480.
      rect = Offset(onDesktop, -primary.Left, -primary.Top);
      return true;
    }
  }
  return false;
}

bool X11ScreenPlatform::ForegroundWindowRect(TRect& rect) {
  X11Session* session = Session();
  if (!session) return false;
  return FirstShown(*session, ActiveWindowCandidates(session->foreground.Facts()), rect);
}

bool X11ScreenPlatform::OtherProgramsForegroundWindowRect(TRect& rect) {
  X11Session* session = Session();
  if (!session) return false;
  const FocusFacts facts = session->foreground.Facts();
  const std::optional<xcb_window_t> other = session->activeHistory.LastOther();
  // The history is used only if a live window manager names one of this program's own windows as
  // active. netActiveWindow is tested before it is dereferenced. The same facts serve the fallback
  // below, so both attempts judge one moment.
  if (facts.windowManagerLive && facts.netActiveWindow &&
      X11ActiveHistory::Own(*facts.netActiveWindow) && other) {
    if (FirstShown(*session, {{ActiveWindowChoice::Kind::Window, *other}}, rect)) return true;
  }
  // That window has gone, or ours is not in front: the one in front.
  return FirstShown(*session, ActiveWindowCandidates(facts), rect);
}

void X11ScreenPlatform::Sync() {
  // The server handles a connection's requests in order, so once the reply is back it has
  // processed those sent before.
  if (X11Session* session = Session()) xcbutil::RoundTrip(session->connection);
}

bool X11ScreenPlatform::WatchWindowLeaving(uintptr_t window, std::function<void()> gone) {
  X11Session* session = Session();
  if (!session) return false;
  return session->leaving.Watch(xcb_window_t(window), std::move(gone));
}

void X11ScreenPlatform::PlaceWindow(uintptr_t window, const TRect& rect) {
  X11Session* session = Session();
  if (!session) return;
  const TRect primary = QueryLayout(*session).Primary();
  // The values must stand in the order of the mask bits: x, y, width, height. Negative positions,
  // for monitors left of or above the primary one, pass as their 32-bit two's complement pattern.
  const uint32_t values[] = {uint32_t(int32_t(rect.Left + primary.Left)),
                             uint32_t(int32_t(rect.Top + primary.Top)), uint32_t(rect.Width()),
                             uint32_t(rect.Height())};
  xcb_configure_window(session->connection, xcb_window_t(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  // No reply is awaited, so without the flush the request could stay in xcb's output buffer.
  xcb_flush(session->connection);
}

std::string X11ScreenPlatform::ReadPointer(TPointerImage& pointer) {
  X11Session* session = Session();
  if (!session) return "The mouse pointer can be read only on an X11 display.";
  // An empty result means success, any other text is the reason for the failure. The position is
  // moved to screen coordinates only after a successful read.
  std::string why;
  if (!ReadX11Cursor(session->connection, pointer, why)) return why;
  const TRect primary = QueryLayout(*session).Primary();
  pointer.Position = {pointer.Position.X - primary.Left, pointer.Position.Y - primary.Top};
  return {};
}

void X11ScreenPlatform::MovePointer(uintptr_t window, TPoint point) {
  X11Session* session = Session();
  if (!session) return;
  // Native window coordinates are device pixels, whatever scale the toolkit applies.
  xcb_warp_pointer(session->connection, XCB_NONE, xcb_window_t(window), 0, 0, 0, 0,
                   int16_t(point.X), int16_t(point.Y));
  xcb_flush(session->connection);
}

TPoint X11ScreenPlatform::PointerDevicePixel(uintptr_t window, double x, double y, double scale,
                                             uint64_t time) {
  if (X11Session* session = Session())
    return session->pointer.DevicePixel(xcb_window_t(window), x, y, scale, time);
  // Floor rather than truncation keeps points just outside the window outside: x = -0.2 at scale
  // 1.5 gives -1, not 0, while x = 10.5 gives 15.
  return {int32_t(std::floor(x * scale)), int32_t(std::floor(y * scale))};
}

IScreenPlatform::HotKeyResult X11ScreenPlatform::RegisterHotKey(int id,
                                                                const THotKeyCombination& keys) {
  X11Session* session = Session();
  if (!session) return HotKeyResult::Unavailable;
  return session->hotKeys.Register(id, keys);
}

void X11ScreenPlatform::UnregisterHotKey(int id) {
  // Uses session_ directly, so that unregistering late, after EndSession, does not build a new
  // session.
  if (session_) session_->hotKeys.Unregister(id);
}

void X11ScreenPlatform::SetHotKeyHandler(std::function<void(int id)> handler) {
  handler_ = std::move(handler);
}

std::string X11ScreenPlatform::HotKeysUnavailableReason() {
  // Empty means that a session exists, not that a given combination is still free.
  if (Session()) return {};
  if (!qGuiApp) return "Global hot keys need the application to be running.";
  return "Global hot keys need an X11 session, and this one runs on the \"" + PlatformName() +
         "\" display platform.";
}
