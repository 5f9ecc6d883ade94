#include "screen/wayland/WaylandScreenPlatform.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "screen/wayland/GlobalShortcuts.h"
#include "screen/wayland/PictureCopy.h"
#include "screen/wayland/ScreenshotPortal.h"
#include "screen/wayland/SwayLayoutWait.h"
#include "screen/wayland/SwayTree.h"

namespace {

// The portal's picture after it has taken the request: long enough for a busy machine. The
// program answers meanwhile: the answer arrives as an event.
constexpr int kPortalTimeoutMs = 30000;
// The user picking a window takes as long as the user likes: the picker stays the desktop's.
constexpr int kPickTimeoutMs = 60 * 60 * 1000;

// A screen's rectangle in device pixels, in the toolkit's desktop coordinates.
TRect DeviceRect(const QScreen* screen) {
  const QRect g = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  const int32_t left = int32_t(g.x() * ratio), top = int32_t(g.y() * ratio);
  return {left, top, left + int32_t(g.width() * ratio), top + int32_t(g.height() * ratio)};
}

TRect Offset(const TRect& r, int32_t dx, int32_t dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Every screen in device pixels of the toolkit's desktop, the primary one first.
std::vector<TRect> Screens() {
  std::vector<TRect> rects;
  if (!qGuiApp) return rects;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) rects.push_back(DeviceRect(primary));
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) rects.push_back(DeviceRect(s));
  return rects;
}

// sway's IPC socket; null where the compositor has none.
const char* SwaySocket() {
  return std::getenv("SWAYSOCK");
}

// Reads the portal's picture file into picture (24-bit) and removes the file; why it cannot be
// read, or empty.
std::string ReadPortalPicture(const std::string& path, TBitmap& picture) {
  std::string error;
  try {
    LoadPngFromFile(path, picture);
    picture.SetPixelFormat(TPixelFormat::pf24bit);
  } catch (const Exception& e) {
    error = "Cannot read the screen: the desktop portal's picture cannot be read (" + e.Message() +
            ").";
  }
  // The file is ours, made for this grab only; it would pile up in the user's folders.
  std::remove(path.c_str());
  return error;
}

// The picture FetchScreen fetched, for the grabs made inside its done.
const TBitmap& Fetched(const std::optional<TBitmap>& fetched) {
  if (!fetched)
    throw Exception("Cannot read the screen: no picture of the screen was fetched for this grab.");
  return *fetched;
}

}  // namespace

WaylandScreenPlatform::WaylandScreenPlatform() {
  // The shortcuts' session ends while the bus is still there, even when the program ends without
  // giving its hot keys back; so does a fetch still waiting for the portal.
  qAddPostRoutine([] {
    WaylandPlatform().shortcuts_.reset();
    delete WaylandPlatform().fetch_;
  });
}
WaylandScreenPlatform::~WaylandScreenPlatform() = default;

WaylandScreenPlatform& WaylandPlatform() {
  static WaylandScreenPlatform platform;
  return platform;
}

TPoint WaylandScreenPlatform::ScreenSize() {
  const std::vector<TRect> screens = Screens();
  if (screens.empty()) return {};
  return {screens.front().Width(), screens.front().Height()};
}

std::vector<TRect> WaylandScreenPlatform::MonitorRects() {
  std::vector<TRect> screens = Screens();
  if (screens.empty()) return screens;
  const TRect primary = screens.front();
  for (TRect& r : screens) r = Offset(r, -primary.Left, -primary.Top);
  return screens;
}

TRect WaylandScreenPlatform::DesktopRect() {
  const std::vector<TRect> screens = MonitorRects();
  if (screens.empty()) return {};
  TRect all = screens.front();
  for (const TRect& r : screens) {
    all.Left = std::min(all.Left, r.Left);
    all.Top = std::min(all.Top, r.Top);
    all.Right = std::max(all.Right, r.Right);
    all.Bottom = std::max(all.Bottom, r.Bottom);
  }
  return all;
}

void WaylandScreenPlatform::FetchScreen(bool userPicks,
                                        std::function<void(const std::string&)> done) {
  // A fetch still running belongs to no capture any more: it ends, and says nothing. (It may be
  // the one whose done runs now, further up the stack: not deleted at once.)
  if (fetch_) fetch_->deleteLater();
  fetched_.reset();
  // Parent of the waits of this fetch: they end with it.
  QObject* fetch = new QObject(qGuiApp);
  fetch_ = fetch;
  WhenOurWindowsAreGone(fetch, [this, fetch, userPicks, done = std::move(done)] {
    if (fetch_ != fetch) return;
    TPortalScreenshot::Start(
        userPicks, userPicks ? kPickTimeoutMs : kPortalTimeoutMs, fetch,
        [this, fetch, done](const std::string& path, const std::string& portalError) {
          if (fetch_ != fetch) return;
          fetch_ = nullptr;
          std::string error = portalError;
          if (error.empty()) {
            TBitmap picture;
            error = ReadPortalPicture(path, picture);
            if (error.empty()) fetched_ = std::move(picture);
          }
          fetch->deleteLater();
          // The grab is made inside done; the picture is not kept past it.
          struct Drop {
            std::optional<TBitmap>& fetched;
            ~Drop() { fetched.reset(); }
          } drop{fetched_};
          done(error);
        });
  });
}

void WaylandScreenPlatform::GrabScreenRect(TBitmap& target, const TRect& screenRect,
                                           const TRect& targetRect) {
  const TBitmap& picture = Fetched(fetched_);
  // The portal's picture is the whole desktop, its top-left pixel the desktop's.
  const TRect desktop = DesktopRect();
  CopyScreenPart(picture, {desktop.Left, desktop.Top}, target, screenRect, targetRect);
}

bool WaylandScreenPlatform::ForegroundWindowRect(TRect& rect) {
  const char* socket = SwaySocket();
  if (!socket) return false;
  const std::optional<std::string> tree = SwayGetTree(socket);
  if (!tree) return false;
  const std::optional<SwayFocus> focus = FocusedWindowInTree(*tree);
  // Our own window is never the one to capture.
  if (!focus || focus->pid == getpid()) return false;
  const std::vector<TRect> screens = Screens();
  const TRect primary = screens.empty() ? TRect{} : screens.front();
  rect = Offset(focus->rect, -primary.Left, -primary.Top);
  return true;
}

bool WaylandScreenPlatform::UserPicksWindow() {
  return SwaySocket() == nullptr;
}

std::string WaylandScreenPlatform::ReadPointer(TPointerImage&) {
  return "The desktop's screenshot portal takes no choice about the mouse pointer: whether its "
         "picture shows the pointer is up to the desktop.";
}

void WaylandScreenPlatform::GrabWindowTheUserPicks(TBitmap& target) {
  target = Fetched(fetched_);
}

void WaylandScreenPlatform::Sync() {
  if (qGuiApp) QGuiApplication::sync();
}

bool WaylandScreenPlatform::WatchWindowLeaving(uintptr_t, std::function<void()> gone) {
  if (!qGuiApp) return false;
  QMetaObject::invokeMethod(qGuiApp, std::move(gone), Qt::QueuedConnection);
  return true;
}

TPoint WaylandScreenPlatform::PointerDevicePixel(uintptr_t, double x, double y, double scale,
                                                 uint64_t) {
  return {int32_t(std::floor(x * scale)), int32_t(std::floor(y * scale))};
}

void WaylandScreenPlatform::DescribeHotKey(int id, const std::string& name,
                                           const std::string& description) {
  names_[id] = {name, description};
}

IScreenPlatform::HotKeyResult WaylandScreenPlatform::RegisterHotKey(
    int id, const THotKeyCombination& keys) {
  if (!TGlobalShortcuts::Offered()) return HotKeyResult::Unavailable;
  if (!shortcuts_)
    shortcuts_ = std::make_unique<TGlobalShortcuts>([this](int pressed) {
      if (handler_) handler_(pressed);
    });
  const auto named = names_.find(id);
  const std::string name =
      named != names_.end() ? named->second.first : "hot-key-" + std::to_string(id);
  const std::string description = named != names_.end() ? named->second.second : name;
  // Whether the desktop takes these keys is its own business: it asks the user, who may choose
  // others, so the shortcut counts as registered.
  shortcuts_->Set({id, name, description, HotKeyTrigger(keys)});
  return HotKeyResult::Registered;
}

void WaylandScreenPlatform::UnregisterHotKey(int id) {
  if (!shortcuts_) return;
  shortcuts_->Remove(id);
  // The last one gone ends the session now, while the bus and the event loop are still there.
  if (shortcuts_->Empty()) shortcuts_.reset();
}

void WaylandScreenPlatform::SetHotKeyHandler(std::function<void(int id)> handler) {
  handler_ = std::move(handler);
}

std::string WaylandScreenPlatform::HotKeysUnavailableReason() {
  if (TGlobalShortcuts::Offered()) return {};
  return "Global hot keys are not available on this desktop: bind \"tolvane --capture "
         "full-screen\" (or active-window, region, all-screens) to keys in the desktop's keyboard "
         "settings.";
}
