// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen grab through the desktop portal, timed in the program natively on Wayland: run
// inside tests/support/wayland_session.sh by bench/wayland_grab.sh, which times grim beside it.
// Prints one line per grab: "portal_grab_ms <wall-clock milliseconds>".
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/Exceptions.h"
#include "screen/wayland/WaylandScreenPlatform.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "wayland");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  IScreenPlatform& screen = WaylandPlatform();
  const TPoint size = screen.ScreenSize();
  std::printf("screen %d x %d\n", size.X, size.Y);
  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  picture.SetSize(size.X, size.Y);
  // One grab after the other, each started from the event loop once the one before has ended.
  int done = 0;
  std::chrono::steady_clock::time_point start;
  std::function<void()> next = [&] {
    if (done == runs) return app.exit(0);
    start = std::chrono::steady_clock::now();
    screen.FetchScreen(false, [&](const std::string& error) {
      try {
        if (!error.empty()) throw Exception(error);
        screen.GrabScreenRect(picture, {0, 0, size.X, size.Y}, {0, 0, size.X, size.Y});
      } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return app.exit(1);
      }
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      std::printf("portal_grab_ms %.2f\n", took.count());
      ++done;
      QTimer::singleShot(0, next);
    });
  };
  QTimer::singleShot(0, next);
  return app.exec();
}
