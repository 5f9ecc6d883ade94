#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "XTestSupport.h"
#include "screen/x11/X11Monitors.h"

TEST(X11Monitors, ArrangedPrimaryFirstCutToTheRootEmptyOnesDropped) {
  const TPoint root{3840, 900};
  struct Case {
    const char* what;
    std::vector<X11Monitor> reported;
    std::vector<X11Monitor> arranged;
  };
  const Case cases[] = {
      {"nothing reported: the root is the monitor", {}, {{{0, 0, 3840, 900}, true}}},
      {"the primary moves to the front, the others keep their order",
       {{{0, 0, 1280, 800}, false}, {{1280, 0, 2560, 900}, false}, {{2560, 100, 3840, 800}, true}},
       {{{2560, 100, 3840, 800}, true}, {{0, 0, 1280, 800}, false}, {{1280, 0, 2560, 900}, false}}},
      {"none marked primary: the first one is",
       {{{1280, 0, 2560, 900}, false}, {{0, 0, 1280, 800}, false}},
       {{{1280, 0, 2560, 900}, true}, {{0, 0, 1280, 800}, false}}},
      {"parts beyond the root are cut, monitors wholly outside dropped",
       {{{-100, 0, 1280, 950}, true}, {{4000, 0, 5000, 900}, false}},
       {{{0, 0, 1280, 900}, true}}},
      {"only empty ones: the root", {{{10, 10, 10, 500}, true}}, {{{0, 0, 3840, 900}, true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ArrangeMonitors(c.reported, root), c.arranged) << c.what;
}

TEST(X11Monitors, PartsNoMonitorShows) {
  // Two monitors of different heights side by side, a third lower down on the right.
  const std::vector<X11Monitor> monitors = {
      {{0, 0, 100, 80}, true}, {{100, 0, 200, 60}, false}, {{200, 40, 300, 100}, false}};
  auto area = [](const std::vector<TRect>& parts) {
    int64_t sum = 0;
    for (const TRect& p : parts) sum += int64_t(p.Width()) * p.Height();
    return sum;
  };
  // Everything: below the short middle monitor, and above and below the others.
  const std::vector<TRect> all = UncoveredParts({0, 0, 300, 100}, monitors);
  EXPECT_EQ(area(all), 300 * 100 - (100 * 80 + 100 * 60 + 100 * 60));
  for (const TRect& p : all)
    for (const X11Monitor& m : monitors)
      EXPECT_TRUE(p.Right <= m.rect.Left || p.Left >= m.rect.Right || p.Bottom <= m.rect.Top ||
                  p.Top >= m.rect.Bottom)
          << "a part overlaps a monitor";
  // A window wholly on one monitor has no such part; one across the gap has exactly the gap.
  EXPECT_TRUE(UncoveredParts({10, 10, 90, 70}, monitors).empty());
  EXPECT_EQ(UncoveredParts({90, 50, 110, 70}, monitors), (std::vector<TRect>{{100, 60, 110, 70}}));
  EXPECT_EQ(UncoveredParts({0, 0, 10, 10}, {}), (std::vector<TRect>{{0, 0, 10, 10}}));
}

// Three monitors made with xrandr on an X server of this test's own; the primary one does not
// start at the root's origin, and they differ in height.
TEST(X11Monitors, QueriedFromRandR) {
  REQUIRE_X11();
  xtest::PrivateXServer server(3840, 900, 24);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const std::string xrandr = "DISPLAY=" + server.Display() + " xrandr ";
  int status = 0;
  xtest::Run(xrandr + "--setmonitor Middle 1280/338x900/238+1280+0 screen", &status);
  ASSERT_EQ(status, 0);
  xtest::Run(xrandr + "--setmonitor Left 1280/338x800/211+0+0 none", &status);
  ASSERT_EQ(status, 0);
  xtest::Run(xrandr + "--setmonitor Right 1280/338x700/185+2560+100 none", &status);
  ASSERT_EQ(status, 0);
  xtest::Run(xrandr + "--output screen --primary", &status);
  ASSERT_EQ(status, 0);
  xtest::OtherClient client(server.Display().c_str());
  std::vector<X11Monitor> monitors = QueryMonitors(client.Connection(), client.Root(), {3840, 900});
  ASSERT_EQ(monitors.size(), 3u) << xtest::Run(xrandr + "--listmonitors");
  EXPECT_EQ(monitors[0], (X11Monitor{{1280, 0, 2560, 900}, true}));
  std::vector<TRect> others{monitors[1].rect, monitors[2].rect};
  EXPECT_NE(std::find(others.begin(), others.end(), TRect{0, 0, 1280, 800}), others.end());
  EXPECT_NE(std::find(others.begin(), others.end(), TRect{2560, 100, 3840, 800}), others.end());
  EXPECT_FALSE(monitors[1].primary || monitors[2].primary);
}
