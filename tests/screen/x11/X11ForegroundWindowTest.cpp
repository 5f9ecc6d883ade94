#include <gtest/gtest.h>

#include <QProcess>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>

#include "XTestSupport.h"
#include "screen/x11/X11ScreenPlatform.h"

namespace {

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string Hex(unsigned long id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", id);
  return buf;
}

TRect Expected(const std::string& window) {
  return xtest::XwininfoRect(xtest::TopLevelOf(window));
}

// A framed xlogo window under the fixture's window manager.
class X11Foreground : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X11();
    const QString title = QString("tolvane-foreground-%1").arg(QCoreApplication::applicationPid());
    xlogo_.start("xlogo", {"-geometry", "200x150+100+120", "-title", title});
    ASSERT_TRUE(xlogo_.waitForStarted()) << "xlogo did not start";
    window_ =
        Trim(xtest::Run("xdotool search --sync --limit 1 --name '^" + title.toStdString() + "$'"));
    ASSERT_FALSE(window_.empty());
    xtest::Run("xdotool windowactivate --sync " + window_);
    // The tests read _NET_ACTIVE_WINDOW, which the window manager sets a little after the
    // focus moves; go on only once it names the new window.
    const std::string id = Hex(std::stoul(window_));
    ASSERT_TRUE(xtest::PumpUntil([&] {
      return xtest::Run("xprop -root _NET_ACTIVE_WINDOW").find(id) != std::string::npos;
    })) << "the window manager never made "
        << id << " the active window";
  }
  void TearDown() override {
    if (xlogo_.state() != QProcess::NotRunning) {
      xlogo_.kill();
      xlogo_.waitForFinished();
    }
  }

  QProcess xlogo_;
  std::string window_;
};

TEST_F(X11Foreground, ActiveWindowRectIsItsFrame) {
  TRect rect;
  ASSERT_TRUE(X11Platform().ForegroundWindowRect(rect));
  EXPECT_EQ(rect, Expected(window_));
  // The frame's title bar makes it taller than the 150 pixels of the client.
  EXPECT_GT(rect.Height(), 150);
}

// Partly off the screen: only what lies on the desktop, so the picture holds no part that no
// monitor shows.
TEST_F(X11Foreground, WindowPartlyOffScreenIsCutToTheDesktop) {
  xtest::Run("xdotool windowmove --sync " + window_ + " -40 -30");
  const TRect frame = Expected(window_);
  ASSERT_LT(frame.Left, 0);
  ASSERT_LT(frame.Top, 0);
  TRect rect;
  ASSERT_TRUE(X11Platform().ForegroundWindowRect(rect));
  EXPECT_EQ(rect, (TRect{0, 0, frame.Right, frame.Bottom}));
}

// A window that draws its own frame (as GTK does) declares the invisible margin around it in
// _GTK_FRAME_EXTENTS; the capture leaves the margin out.
TEST(X11ForegroundClientDecorated, MarginsAreLeftOut) {
  REQUIRE_X11();
  xtest::OtherClient other;
  xcb_connection_t* c = other.Connection();
  auto atom = [&](const char* name) {
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
  };
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t white = other.Screen()->white_pixel;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, other.Root(), 300, 200, 240, 160, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &white);
  const std::string title = "tolvane-csd-" + std::to_string(QCoreApplication::applicationPid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      uint32_t(title.size()), title.data());
  // No decorations from the window manager: the window draws its own, as client-decorated
  // windows ask with the Motif hints (flags: decorations; decorations: none).
  const uint32_t motif[5] = {2, 0, 0, 0, 0};
  const xcb_atom_t motifAtom = atom("_MOTIF_WM_HINTS");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motifAtom, motifAtom, 32, 5, motif);
  const uint32_t extents[4] = {10, 12, 6, 14};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                      32, 4, extents);
  xcb_map_window(c, w);
  other.Sync();
  const std::string id = std::to_string(w);
  xtest::Run("xdotool search --sync --onlyvisible --name '^" + title + "$'");
  xtest::Run("xdotool windowactivate --sync " + id);
  const std::string hex = Hex(w);
  ASSERT_TRUE(xtest::PumpUntil(
      [&] { return xtest::Run("xprop -root _NET_ACTIVE_WINDOW").find(hex) != std::string::npos; }));
  const TRect client = xtest::XwininfoRect(id);
  TRect rect;
  const bool found = X11Platform().ForegroundWindowRect(rect);
  xcb_destroy_window(c, w);
  other.Sync();
  ASSERT_TRUE(found);
  EXPECT_EQ(rect, (TRect{client.Left + 10, client.Top + 6, client.Right - 12, client.Bottom - 14}));
}

// The window manager updates _NET_ACTIVE_WINDOW after the fact, so it may name a window that has
// just gone; the input focus then decides.
TEST_F(X11Foreground, ActiveWindowThatHasGoneFallsBackToTheFocus) {
  xtest::OtherClient other;
  xcb_connection_t* c = other.Connection();
  xcb_window_t gone = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, gone, other.Root(), 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_destroy_window(c, gone);
  auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
  ASSERT_NE(atom, nullptr);
  const xcb_atom_t active = atom->atom;
  std::free(atom);
  auto setActive = [&](xcb_window_t w) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, other.Root(), active, XCB_ATOM_WINDOW, 32, 1, &w);
    other.Sync();
  };
  setActive(gone);
  TRect rect;
  const bool found = X11Platform().ForegroundWindowRect(rect);
  setActive(xcb_window_t(std::stoul(window_, nullptr, 16)));
  ASSERT_TRUE(found);
  EXPECT_EQ(rect, Expected(window_));
}

// The program's own window, as when "Active Window" is chosen from its menu.
TEST(X11ForegroundOwnWindow, OwnActiveWindowRectIsItsFrame) {
  REQUIRE_X11();
  QWidget widget;
  widget.setWindowTitle("tolvane own window");
  widget.setGeometry(400, 200, 220, 140);
  widget.show();
  widget.raise();
  widget.activateWindow();
  // The window manager announces the new active window a little after Qt sees the focus.
  const std::string id = Hex(widget.winId());
  ASSERT_TRUE(xtest::PumpUntil([&] {
    return widget.isActiveWindow() &&
           xtest::Run("xprop -root _NET_ACTIVE_WINDOW").find(id) != std::string::npos;
  }));
  TRect rect;
  ASSERT_TRUE(X11Platform().ForegroundWindowRect(rect));
  EXPECT_EQ(rect, Expected(id));
  const QRect frame = widget.frameGeometry();
  EXPECT_EQ(rect, (TRect{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1}));
}

}  // namespace
