#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <memory>
#include <string>

#include "XTestSupport.h"
#include "core/Exceptions.h"
#include "screen/x11/X11ScreenPlatform.h"
#include "support/TestSupport.h"

namespace {

using testing_support::SamePixels;

class X11Grab : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X11();
    session_ = X11Platform().Session();
    ASSERT_NE(session_, nullptr);
    // Something other than a black screen: a pattern in the top-left corner and one in the
    // bottom-right corner, both reaching the screen's edges.
    TPoint size = X11Platform().ScreenSize();
    client_ = std::make_unique<xtest::OtherClient>();
    client_->ShowPattern(0, 0, 160, 120);
    client_->ShowPattern(size.X - 100, size.Y - 80, 100, 80);
  }
  void TearDown() override {
    if (!session_) return;
    session_->grabber.AllowShm(true);
    session_->grabber.SetBandBytes(size_t(2) << 20);
  }

  TBitmap GrabWholeScreen() {
    TPoint size = X11Platform().ScreenSize();
    TBitmap bitmap(size.X, size.Y);
    X11Platform().GrabScreenRect(bitmap, {0, 0, size.X, size.Y}, {0, 0, size.X, size.Y});
    return bitmap;
  }

  X11Session* session_ = nullptr;
  std::unique_ptr<xtest::OtherClient> client_;
};

TEST_F(X11Grab, ScreenSizeIsTheRootWindowOnOneMonitor) {
  TPoint size = X11Platform().ScreenSize();
  EXPECT_EQ(size.X, client_->Screen()->width_in_pixels);
  EXPECT_EQ(size.Y, client_->Screen()->height_in_pixels);
}

// Both ways of reading must give what xwd reads, pixel for pixel, in one piece and in bands
// (the last one shorter).
TEST_F(X11Grab, WholeScreenEqualsXwd) {
  const TBitmap xwd = xtest::XwdRoot();
  for (auto [shm, bandBytes] : {std::pair{true, size_t(64) << 20},
                                {true, size_t(300000)},
                                {false, size_t(64) << 20},
                                {false, size_t(300000)}}) {
    session_->grabber.AllowShm(shm);
    session_->grabber.SetBandBytes(bandBytes);
    TBitmap grabbed = GrabWholeScreen();
    EXPECT_EQ(session_->grabber.LastMethod(),
              shm ? X11ScreenGrabber::Method::Shm : X11ScreenGrabber::Method::GetImage);
    EXPECT_TRUE(SamePixels(xwd, grabbed))
        << (shm ? "MIT-SHM" : "GetImage") << ", bands of " << bandBytes << " bytes";
    // Independent of xwd: the pattern drawn in the corner.
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {37, 91}, {159, 119}}) {
      uint32_t rgb = xtest::OtherClient::PatternPixel(x, y);
      EXPECT_EQ(grabbed.Pixel(x, y), RGBColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)))
          << "pixel " << x << ", " << y;
    }
  }
}

// Rectangles reaching past the screen: off-screen pixels are black, the rest is the screen.
TEST_F(X11Grab, OffScreenPartsComeOutBlack) {
  const TBitmap screen = GrabWholeScreen();
  const int w = screen.Width(), h = screen.Height();
  const TRect rects[] = {
      {-10, -5, 50, 40},                 // over the top-left corner
      {w - 30, h - 20, w + 10, h + 15},  // over the bottom-right corner
      {-3, 100, w + 3, 101},             // a row wider than the screen
      {w + 5, 0, w + 20, 10},            // wholly off the screen
  };
  for (bool shm : {true, false}) {
    session_->grabber.AllowShm(shm);
    for (const TRect& r : rects) {
      TBitmap target(r.Width(), r.Height());
      std::memset(target.Bits(), 0x5a, target.SizeInBytes());
      X11Platform().GrabScreenRect(target, r, {0, 0, r.Width(), r.Height()});
      TBitmap expected(r.Width(), r.Height());
      for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
          int sx = r.Left + x, sy = r.Top + y;
          bool on = sx >= 0 && sy >= 0 && sx < w && sy < h;
          expected.SetPixel(x, y, on ? screen.Pixel(sx, sy) : clBlack);
        }
      EXPECT_TRUE(SamePixels(expected, target))
          << (shm ? "MIT-SHM" : "GetImage") << ", rect " << r.Left << "," << r.Top << " " << r.Right
          << "," << r.Bottom;
    }
  }
}

// A target rectangle inside a larger bitmap: only it changes.
TEST_F(X11Grab, WritesOnlyTheTargetRectangle) {
  const TBitmap screen = GrabWholeScreen();
  TBitmap target = testing_support::PatternBitmap(40, 30, 3);
  TBitmap expected = target;
  const TRect from{20, 30, 45, 47}, to{7, 9, 32, 26};
  X11Platform().GrabScreenRect(target, from, to);
  for (int y = 0; y < to.Height(); ++y)
    for (int x = 0; x < to.Width(); ++x)
      expected.SetPixel(to.Left + x, to.Top + y, screen.Pixel(from.Left + x, from.Top + y));
  EXPECT_TRUE(SamePixels(expected, target));
}

// Growing grabs outgrow the shared segment; smaller ones reuse it.
TEST_F(X11Grab, GrabsOfChangingSizeStayExact) {
  const TBitmap screen = GrabWholeScreen();
  for (int size : {8, 64, 5, 200, 33}) {
    TBitmap target(size, size / 2 + 1);
    X11Platform().GrabScreenRect(target, {3, 2, 3 + size, 2 + size / 2 + 1},
                                 {0, 0, size, size / 2 + 1});
    EXPECT_EQ(session_->grabber.LastMethod(), X11ScreenGrabber::Method::Shm);
    TBitmap expected(target.Width(), target.Height());
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) expected.SetPixel(x, y, screen.Pixel(3 + x, 2 + y));
    EXPECT_TRUE(SamePixels(expected, target)) << "size " << size;
  }
}

// Sync must push out requests still sitting in the connection's buffer: a window mapped on
// Qt's connection is visible to another client right after it.
TEST_F(X11Grab, SyncDeliversBufferedRequests) {
  xcb_connection_t* qt = session_->connection;
  xcb_window_t window = xcb_generate_id(qt);
  const uint32_t values[] = {1};
  xcb_create_window(qt, XCB_COPY_FROM_PARENT, window, session_->screen->root, 300, 300, 20, 20, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    values);
  xcb_map_window(qt, window);
  X11Platform().Sync();
  auto* attributes = xcb_get_window_attributes_reply(
      client_->Connection(), xcb_get_window_attributes(client_->Connection(), window), nullptr);
  ASSERT_NE(attributes, nullptr) << "the window does not exist yet";
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  std::free(attributes);
  xcb_destroy_window(qt, window);
  X11Platform().Sync();
}

// Without an X display (the offscreen platform) the seam says so instead of failing later.
TEST(X11WithoutDisplay, ReportsWhyNothingWorks) {
  if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "runs without the X server";
  IScreenPlatform& platform = X11Platform();
  EXPECT_EQ(platform.RegisterHotKey(0, CtrlShift('F')), IScreenPlatform::HotKeyResult::Unavailable);
  const std::string reason = platform.HotKeysUnavailableReason();
  EXPECT_NE(reason.find("X11"), std::string::npos) << reason;
  EXPECT_NE(reason.find(QGuiApplication::platformName().toStdString()), std::string::npos);
  TBitmap target(4, 4);
  try {
    platform.GrabScreenRect(target, {0, 0, 4, 4}, {0, 0, 4, 4});
    ADD_FAILURE() << "grab without a display did not raise";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Cannot read the screen"), std::string::npos) << e.Message();
  }
  TRect rect{1, 2, 3, 4};
  EXPECT_FALSE(platform.ForegroundWindowRect(rect));
  platform.Sync();  // nothing to flush; must not fail
}

}  // namespace
