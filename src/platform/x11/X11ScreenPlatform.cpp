/*
 * Reads the screen, the foreground window and the hot keys of an X11 display over the connection
 * Qt already has. The tools for this live in one X11Session, created by the first call that needs
 * it and released before Qt closes the connection. Internally, rectangles are root window pixels;
 * callers see coordinates whose origin is the primary monitor's top-left corner, so the methods
 * shift by that corner on the way in or out. Without a session the queries return empty values,
 * while a grab throws.
 */
#include "platform/x11/X11ScreenPlatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/x11/FrameExtents.h"
#include "platform/x11/GrabPlan.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/XcbUtil.h"

namespace {

std::string PlatformName() {
  return qGuiApp ? QGuiApplication::platformName().toStdString() : std::string();
}

// The screen Qt opened: the one $DISPLAY names, if the server has it.
const xcb_screen_t* DefaultScreen(xcb_connection_t* c) {
  int number = 0;
  char* host = nullptr;
  int display = 0;
  // Null means $DISPLAY: ":0.1" gives screen 1. A name that cannot be parsed counts as screen 0.
  if (!xcb_parse_display(nullptr, &host, &display, &number)) number = 0;
  std::free(host);
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  const xcb_screen_t* first = it.data;
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
    if (i == number) return it.data;
  // The server has no screen of that number, so its first one is used.
  return first;
}

// The primary screen in root coordinates.
// The primary monitor in root pixels (device pixels: the toolkit's scale factors play no part),
// or nothing without an X session.
TRect PrimaryRootRect(X11Session* session) {
  if (!session) return {};
  const TPoint root = session->grabber.RootSize();
  // QueryMonitors puts the primary first and does not return an empty list, so front() needs no
  // check.
  return QueryMonitors(session->connection, session->screen->root, root).front().rect;
}

// The rectangle must lie inside the bitmap and must not be inverted: a pixel is 3 bytes, and a
// negative width would turn into a huge byte count.
void FillBlack(TBitmap& target, const TRect& r) {
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    std::memset(target.ScanLine(y) + 3 * size_t(r.Left), 0, 3 * size_t(r.Width()));
}

// Qt's exit routines are plain functions without an argument, so this one reaches the session
// through the single instance.
void EndSessionAtExit() {
  X11Platform().EndSession();
}

}  // namespace

X11Session::X11Session(xcb_connection_t* c, const xcb_screen_t* s,
                       std::function<void(int)> dispatch)
    : connection(c),
      screen(s),
      grabber(c, s),
      foreground(c, s->root),
      hotKeys(c, s->root, std::move(dispatch)) {}

X11ScreenPlatform& X11Platform() {
  static X11ScreenPlatform platform;
  return platform;
}

IScreenPlatform& ScreenPlatform() {
  return X11Platform();
}

// A failure is not remembered: a call made before the application object exists returns null, and
// a later one can still open the session.
X11Session* X11ScreenPlatform::Session() {
  if (session_) return session_.get();
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* c = x11->connection();
  // The handler is looked up at each press, so one set or replaced after the session began takes
  // effect. Capturing this is valid because the platform object is static and outlives the
  // session.
  session_ = std::make_unique<X11Session>(c, DefaultScreen(c), [this](int id) {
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
  TRect primary = PrimaryRootRect(Session());
  return {primary.Width(), primary.Height()};
}

// With a root of 3840 x 1080 and the primary monitor starting at x = 1920, the result runs from
// -1920 to 1920 across and from 0 to 1080 down.
TRect X11ScreenPlatform::DesktopRect() {
  X11Session* session = Session();
  if (!session) return {};
  const TPoint root = session->grabber.RootSize();
  const TRect primary = PrimaryRootRect(session);
  return {-primary.Left, -primary.Top, root.X - primary.Left, root.Y - primary.Top};
}

std::vector<TRect> X11ScreenPlatform::MonitorRects() {
  X11Session* session = Session();
  if (!session) return {};
  std::vector<X11Monitor> monitors =
      QueryMonitors(session->connection, session->screen->root, session->grabber.RootSize());
  // The first rectangle returned therefore starts at 0, 0; monitors to the left of or above it get
  // negative coordinates.
  const TRect primary = monitors.front().rect;
  std::vector<TRect> rects;
  for (const X11Monitor& m : monitors)
    rects.push_back({m.rect.Left - primary.Left, m.rect.Top - primary.Top,
                     m.rect.Right - primary.Left, m.rect.Bottom - primary.Top});
  return rects;
}

// Works in three layers: black where the root cannot supply pixels, then the pixels read, then
// black again over the read parts that no monitor shows. The last step must follow the read, which
// would overwrite it.
void X11ScreenPlatform::GrabScreenRect(TBitmap& target, const TRect& screenRect,
                                       const TRect& targetRect) {
  X11Session* session = Session();
  if (!session) {
    std::string platform = PlatformName();
    throw Exception("Cannot read the screen: the program does not run on an X11 display" +
                    (platform.empty() ? std::string(".") : " (platform \"" + platform + "\")."));
  }
  TRect primary = PrimaryRootRect(session);
  // The primary's corner goes in so that screenRect, counted from that corner, can be matched with
  // root pixels.
  GrabPlan plan = PlanGrab(screenRect, targetRect, {primary.Left, primary.Top},
                           session->grabber.RootSize(), {target.Width(), target.Height()});
  if (plan.fill.Width() <= 0) return;
  // When the read covers the whole area, each pixel is about to be overwritten and the fill is
  // left out.
  if (!plan.ReadsEverything()) FillBlack(target, plan.fill);
  if (plan.read.Width() > 0) {
    // The address is that of the first target pixel, readAt.X pixels of 3 bytes into its row; the
    // stride leads from one row to the next.
    session->grabber.Read(plan.read, target.ScanLine(plan.readAt.Y) + 3 * size_t(plan.readAt.X),
                          size_t(target.Stride()));
    // The root window's pixels that no monitor shows are nobody's picture: black, like the parts
    // off the root.
    const std::vector<X11Monitor> monitors =
        QueryMonitors(session->connection, session->screen->root, session->grabber.RootSize());
    // The parts are in root pixels and are moved to the bitmap: a left edge of 2000 in a read from
    // 1900 that lands at column 10 becomes 110.
    for (const TRect& part : UncoveredParts(plan.read, monitors))
      FillBlack(target, {part.Left - plan.read.Left + plan.readAt.X,
                         part.Top - plan.read.Top + plan.readAt.Y,
                         part.Right - plan.read.Left + plan.readAt.X,
                         part.Bottom - plan.read.Top + plan.readAt.Y});
  }
}

// Tries the candidates in their order and takes the first that gives a rectangle. Without one it
// returns false and leaves rect as it was.
bool X11ScreenPlatform::ForegroundWindowRect(TRect& rect) {
  X11Session* session = Session();
  if (!session) return false;
  const TRect primary = PrimaryRootRect(session);
  for (const ActiveWindowChoice& choice : ActiveWindowCandidates(session->foreground.Facts())) {
    if (choice.kind == ActiveWindowChoice::Kind::WholeScreen) {
      // The whole screen here means the primary monitor, not the full desktop.
      rect = {0, 0, primary.Width(), primary.Height()};
      return true;
    }
    if (std::optional<TRect> shown = session->foreground.VisibleRect(choice.window)) {
      // Parts off the desktop show nothing and are left out.
      const TPoint root = session->grabber.RootSize();
      // Clipping has to come before the shift, since the bounds from 0 to the root size hold only
      // in root coordinates.
      const TRect onDesktop = ClipRect(*shown, {0, 0, root.X, root.Y});
      rect = {onDesktop.Left - primary.Left, onDesktop.Top - primary.Top,
              onDesktop.Right - primary.Left, onDesktop.Bottom - primary.Top};
      return true;
    }
  }
  return false;
}

void X11ScreenPlatform::Sync() {
  if (X11Session* session = Session()) xcbutil::RoundTrip(session->connection);
}

// Opens the session if there is none yet, so registering can be the first call made to the
// platform.
IScreenPlatform::HotKeyResult X11ScreenPlatform::RegisterHotKey(int id, unsigned virtualKey) {
  X11Session* session = Session();
  if (!session) return HotKeyResult::Unavailable;
  return session->hotKeys.Register(id, virtualKey);
}

void X11ScreenPlatform::UnregisterHotKey(int id) {
  // Looks at session_ directly so that an unregister, for instance during shutdown, does not open
  // a session. Without one there is no registration to undo.
  if (session_) session_->hotKeys.Unregister(id);
}

void X11ScreenPlatform::SetHotKeyHandler(std::function<void(int id)> handler) {
  // Kept here rather than in the session, so it may be set before a session exists and is not lost
  // when one ends.
  handler_ = std::move(handler);
}

// An empty text means there is a session. Otherwise a missing application object is told apart
// from a running one on another platform, whose name goes into the message.
std::string X11ScreenPlatform::HotKeysUnavailableReason() {
  if (Session()) return {};
  if (!qGuiApp) return "Global hot keys need the application to be running.";
  return "Global hot keys need an X11 session, and this one runs on the \"" + PlatformName() +
         "\" display platform.";
}
