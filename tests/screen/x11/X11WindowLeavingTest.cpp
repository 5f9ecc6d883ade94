#include <gtest/gtest.h>

#include <QWidget>
#include <cstdio>
#include <string>

#include "XTestSupport.h"
#include "screen/x11/X11ScreenPlatform.h"

namespace {

std::string Hex(unsigned long id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", id);
  return buf;
}

bool Viewable(const std::string& window) {
  return xtest::Run("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") !=
         std::string::npos;
}

// A framed window of the program: hidden, it is said to have left the screen only once the
// window manager has taken its frame away; hidden or minimised already, there is nothing to wait
// for.
TEST(X11WindowLeaving, TheFrameLeavingTheScreenIsWhatCounts) {
  REQUIRE_X11();
  QWidget widget;
  widget.setWindowTitle("tolvane leaving window");
  widget.setGeometry(300, 200, 220, 140);
  widget.show();
  const std::string id = Hex(widget.winId());
  std::string frame;
  ASSERT_TRUE(xtest::PumpUntil([&] {
    frame = xtest::TopLevelOf(id);
    return frame != id && Viewable(frame);
  })) << "the window manager never framed the window";

  bool gone = false;
  ASSERT_TRUE(X11Platform().WatchWindowLeaving(widget.winId(), [&] { gone = true; }));
  widget.hide();
  ASSERT_TRUE(xtest::PumpUntil([&] { return gone; })) << "the frame's leaving was never heard";
  EXPECT_FALSE(Viewable(frame)) << "said to have left while its frame still showed";

  EXPECT_FALSE(X11Platform().WatchWindowLeaving(widget.winId(), [] {})) << "hidden";

  widget.showMinimized();
  ASSERT_TRUE(xtest::PumpUntil([&] {
    return xtest::Run("xprop -id " + id + " WM_STATE").find("Iconic") != std::string::npos;
  })) << "the window was never minimised";
  EXPECT_FALSE(X11Platform().WatchWindowLeaving(widget.winId(), [] {})) << "minimised";
}

}  // namespace
