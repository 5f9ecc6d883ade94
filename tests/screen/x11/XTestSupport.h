#pragma once
// Helpers for the tests that talk to the fixture's X server: a second client connection, the
// shell tools (xwd, xwininfo, xdotool), and waiting while Qt's event loop runs.
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Graphics.h"

// Tests that need the X server skip on any other Qt platform.
#define REQUIRE_X11()                                                          \
  do {                                                                         \
    if (QGuiApplication::platformName() != "xcb")                              \
      GTEST_SKIP() << "needs the X server fixture (tests/support/xserver.sh)"; \
  } while (0)

namespace xtest {

// Runs a shell command and returns what it wrote on standard output.
std::string Run(const std::string& command, int* status = nullptr);

// Runs Qt's event loop until done() holds or timeoutMs pass; returns done().
template <class Done>
bool PumpUntil(Done done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
void Pump(int ms);

// A client of its own, standing for another program on the same display.
class OtherClient {
 public:
  // Connects to the display named (the default one when null).
  explicit OtherClient(const char* display = nullptr);
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  xcb_connection_t* Connection() const { return c_; }
  const xcb_screen_t* Screen() const { return screen_; }
  xcb_window_t Root() const { return screen_->root; }
  void Sync();

  uint8_t Keycode(uint32_t keysym);
  // A checked passive grab on the root; the X error code, 0 when granted.
  int GrabKey(uint16_t modifiers, uint8_t keycode);
  void UngrabKey(uint16_t modifiers, uint8_t keycode);

  // A borderless window outside the window manager's control showing a known pattern,
  // PatternPixel(x, y) at its pixel (x, y). Depth 24 roots only.
  xcb_window_t ShowPattern(int x, int y, int width, int height);
  static uint32_t PatternPixel(int x, int y);  // 0xRRGGBB

 private:
  xcb_connection_t* c_;
  const xcb_screen_t* screen_;
};

// An X server of its own for one test, with a screen of the given size and depth, stopped by
// its own process when the object goes. Empty Display() when Xvfb could not start.
class PrivateXServer {
 public:
  PrivateXServer(int width, int height, int depth);
  ~PrivateXServer();
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<QProcess> process_;
  std::string display_;
};

// The root window as xwd writes it (header fields as xwd defines them), decoded to 24-bit rows.
TBitmap XwdRoot();

// The outer rectangle of a window as xwininfo reports it: upper-left corner plus width and
// height with the border on both sides.
TRect XwininfoRect(const std::string& windowId);
// The child of the root that holds the window (its frame under a window manager), from xwininfo.
std::string TopLevelOf(const std::string& windowId);

}  // namespace xtest
