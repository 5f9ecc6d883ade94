#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "XTestSupport.h"
#include "screen/x11/X11ScreenPlatform.h"

namespace {

using Result = IScreenPlatform::HotKeyResult;

constexpr uint32_t kXkF = 0x66, kXkA = 0x61;
constexpr uint16_t kCtrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

class X11HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X11();
    other_ = std::make_unique<xtest::OtherClient>();
    X11Platform().SetHotKeyHandler([this](int id) { pressed_.push_back(id); });
  }
  void TearDown() override {
    if (!other_) return;
    for (int id : {0, 1, 2}) X11Platform().UnregisterHotKey(id);
    X11Platform().SetHotKeyHandler(nullptr);
  }

  X11HotKeys& HotKeys() { return X11Platform().Session()->hotKeys; }

  // Waits for the first press to arrive, then a little longer for any that should not.
  std::vector<int> PressesAfter(const std::string& keys) {
    xtest::Run("xdotool key " + keys);
    xtest::PumpUntil([&] { return !pressed_.empty(); });
    xtest::Pump(200);
    return std::exchange(pressed_, {});
  }

  std::unique_ptr<xtest::OtherClient> other_;
  std::vector<int> pressed_;
};

TEST_F(X11HotKeysTest, KeyHeldByAnotherClientIsReported) {
  const uint8_t f = other_->Keycode(kXkF);
  ASSERT_EQ(other_->GrabKey(kCtrlShift, f), 0);
  EXPECT_EQ(X11Platform().RegisterHotKey(0, CtrlShift('F')), Result::HeldByAnotherProgram);
  EXPECT_EQ(X11Platform().RegisterHotKey(1, CtrlShift('A')), Result::Registered);
  EXPECT_TRUE(X11Platform().HotKeysUnavailableReason().empty());
}

// Another client holding only the Caps Lock variant: the variants we got first are given back.
TEST_F(X11HotKeysTest, FailedRegistrationGivesBackItsPartialGrabs) {
  const uint8_t f = other_->Keycode(kXkF);
  ASSERT_EQ(other_->GrabKey(kCtrlShift | XCB_MOD_MASK_LOCK, f), 0);
  EXPECT_EQ(X11Platform().RegisterHotKey(0, CtrlShift('F')), Result::HeldByAnotherProgram);
  xtest::OtherClient third;
  EXPECT_EQ(third.GrabKey(kCtrlShift, f), 0) << "plain Ctrl+Shift+F is still grabbed by us";
}

TEST_F(X11HotKeysTest, PressReachesTheHandlerWithItsId) {
  ASSERT_EQ(X11Platform().RegisterHotKey(1, CtrlShift('A')), Result::Registered);
  struct Case {
    const char* name;
    const char* keys;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"plain", "ctrl+shift+a", {1}},
      {"with Caps Lock on", "Caps_Lock ctrl+shift+a Caps_Lock", {1}},
      {"with Num Lock on", "Num_Lock ctrl+shift+a Num_Lock", {1}},
      // Other combinations go to the focused window; the last press proves the wait was long
      // enough for them to have shown up.
      {"other modifiers do not count", "ctrl+a shift+a ctrl+alt+shift+a ctrl+shift+a", {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(PressesAfter(c.keys), c.ids) << c.name;
}

TEST_F(X11HotKeysTest, UnregisterGivesTheKeyBack) {
  ASSERT_EQ(X11Platform().RegisterHotKey(1, CtrlShift('A')), Result::Registered);
  X11Platform().UnregisterHotKey(1);
  X11Platform().UnregisterHotKey(2);  // never registered: harmless
  const uint8_t a = other_->Keycode(kXkA);
  EXPECT_EQ(other_->GrabKey(kCtrlShift, a), 0);
  EXPECT_EQ(other_->GrabKey(kCtrlShift | XCB_MOD_MASK_LOCK, a), 0);
}

TEST_F(X11HotKeysTest, RegisteringAnIdAgainMovesIt) {
  ASSERT_EQ(X11Platform().RegisterHotKey(0, CtrlShift('F')), Result::Registered);
  ASSERT_EQ(X11Platform().RegisterHotKey(0, CtrlShift('R')), Result::Registered);
  EXPECT_EQ(other_->GrabKey(kCtrlShift, other_->Keycode(kXkF)), 0) << "F was not given back";
  // Our own combination under a second id fails like any held combination.
  EXPECT_EQ(X11Platform().RegisterHotKey(2, CtrlShift('R')), Result::HeldByAnotherProgram);
  EXPECT_EQ(X11Platform().RegisterHotKey(1, CtrlShift(0x1B)), Result::Unavailable) << "Escape";
}

// The filter only posts the call; the handler runs later from the event loop.
TEST_F(X11HotKeysTest, FilterNeverRunsTheHandlerItself) {
  ASSERT_EQ(X11Platform().RegisterHotKey(2, CtrlShift('R')), Result::Registered);
  xcb_key_press_event_t press{};
  press.response_type = XCB_KEY_PRESS;
  press.detail = HotKeys().Keycodes(2).at(0);
  press.state = kCtrlShift | XCB_MOD_MASK_2;
  press.event = other_->Root();
  EXPECT_FALSE(HotKeys().nativeEventFilter("xcb_generic_event_t", &press, nullptr));
  EXPECT_TRUE(pressed_.empty());
  ASSERT_TRUE(xtest::PumpUntil([&] { return !pressed_.empty(); }));
  EXPECT_EQ(pressed_, std::vector<int>{2});
  pressed_.clear();

  struct Case {
    const char* name;
    uint8_t type;
    uint32_t window;
  };
  const Case ignored[] = {{"an X error", 0, other_->Root()},
                          {"a release", XCB_KEY_RELEASE, other_->Root()},
                          {"a press on another window", XCB_KEY_PRESS, 0x123456}};
  for (const Case& c : ignored) {
    xcb_key_press_event_t event = press;
    event.response_type = c.type;
    event.event = c.window;
    EXPECT_FALSE(HotKeys().nativeEventFilter("xcb_generic_event_t", &event, nullptr)) << c.name;
  }
  xtest::Pump(100);
  EXPECT_TRUE(pressed_.empty());
}

// A new keyboard layout moves F to another key; the grab follows it.
TEST_F(X11HotKeysTest, LayoutChangeGrabsTheMovedKey) {
  ASSERT_EQ(X11Platform().RegisterHotKey(0, CtrlShift('F')), Result::Registered);
  const std::vector<uint8_t> us = HotKeys().Keycodes(0);
  int status = 0;
  xtest::Run("setxkbmap -layout dvorak", &status);
  ASSERT_EQ(status, 0) << "setxkbmap failed";
  const bool moved = xtest::PumpUntil([&] { return HotKeys().Keycodes(0) != us; });
  std::vector<int> presses;
  if (moved) presses = PressesAfter("ctrl+shift+f");
  xtest::Run("setxkbmap -layout us");
  xtest::PumpUntil([&] { return HotKeys().Keycodes(0) == us; });
  ASSERT_TRUE(moved) << "the grab stayed on the old key";
  EXPECT_EQ(presses, std::vector<int>{0});
  EXPECT_EQ(HotKeys().Keycodes(0), us);
  EXPECT_EQ(PressesAfter("ctrl+shift+f"), std::vector<int>{0});
}

// A keymap event that moves none of our keys (as the first fake key of a test tool makes the
// server send) leaves the grabs alone: no request gives them up, so there is no moment in which a
// press would reach the focused window instead. Regrab then sends only the few requests that read
// the keyboard, far fewer than one for each grabbed variant.
TEST_F(X11HotKeysTest, KeymapEventThatMovesNoKeyKeepsTheGrabs) {
  ASSERT_EQ(X11Platform().RegisterHotKey(0, CtrlShift('F')), Result::Registered);
  const std::vector<uint8_t> keycodes = HotKeys().Keycodes(0);
  xcb_connection_t* c = X11Platform().Session()->connection;
  const unsigned before = xcb_no_operation(c).sequence;
  HotKeys().Regrab();
  const unsigned sent = xcb_no_operation(c).sequence - before - 1;
  EXPECT_LT(sent, 8u) << "the grabs were given up and taken again";
  EXPECT_EQ(HotKeys().Keycodes(0), keycodes);
  EXPECT_EQ(PressesAfter("ctrl+shift+f"), std::vector<int>{0});
  const uint8_t f = other_->Keycode(kXkF);
  EXPECT_NE(other_->GrabKey(kCtrlShift, f), 0) << "another client took Ctrl+Shift+F";
}

}  // namespace
