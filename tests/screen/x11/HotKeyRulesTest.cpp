/*
 * Checks the rules behind global hot keys on X11, as plain functions on numbers without a server.
 * A virtual key becomes a keysym, the modifier map tells which mask bit a lock key has, and those
 * bits yield the modifier variants to cover and the bits to ignore when a key press is matched.
 */
#include "screen/x11/HotKeyRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace hotkeys;

TEST(HotKeyRules, VirtualKeysMapToKeysyms) {
  struct Case {
    unsigned vk;
    uint32_t keysym;
  };
  // Letters give the lower-case keysym, 'F' (0x46) becoming 0x66. Function keys run in step: 0x87
  // is 0x17 above 0x70, and 0xffbe + 0x17 is 0xffd5. Keys without a mapping give 0.
  const Case cases[] = {
      {'F', 0x66},
      {'A', 0x61},
      {'R', 0x72},
      {'Z', 0x7a},
      {'0', 0x30},
      {'9', 0x39},
      {0x70, 0xffbe /* F1 */},
      {0x87, 0xffd5 /* F24 */},
      {0x61, 0} /* numeric pad 1 */,
      {0, 0},
      {0x88, 0},
      {0x1B, 0} /* escape */,
  };
  for (const Case& c : cases) EXPECT_EQ(KeysymForVirtualKey(c.vk), c.keysym) << "vk " << c.vk;
}

TEST(HotKeyRules, FindsAModifierInTheModifierMap) {
  // Rows Shift, Lock, Control, Mod1..Mod5, two keycodes each; 0 marks an empty slot.
  const std::vector<uint8_t> map = {50, 62, 66, 0, 37, 105, 64, 108, 77, 0, 0, 0, 133, 134, 92, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> keycodes;
    uint16_t mask;
  };
  // The row number is the bit number: keycode 77 is at index 8, which is row 4 with two keycodes a
  // row, so the mask is 1 << 4 = 0x10.
  const Case cases[] = {
      {"Num Lock on Mod2", {77}, 0x10},
      {"one of several keycodes", {99, 77}, 0x10},
      {"Shift", {62}, 0x01},
      {"Mod5", {92}, 0x80},
      {"a key in no row", {78}, 0},
      {"no keycodes", {}, 0},
      {"empty slots never match", {0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ModifierMaskFor(map, 2, c.keycodes), c.mask) << c.name;
  // Six entries hold just the Shift, Lock and Control rows, and 77 comes after them.
  EXPECT_EQ(ModifierMaskFor(std::vector<uint8_t>(map.begin(), map.begin() + 6), 2,
                            std::vector<uint8_t>{77}),
            0)
      << "a short map is read only as far as it goes";
  // With zero keycodes a row there are no rows, so even 50 in the first slot finds nothing.
  EXPECT_EQ(ModifierMaskFor(map, 0, std::vector<uint8_t>{50}), 0);
}

TEST(HotKeyRules, LockVariantsCoverEveryLockStateOnce) {
  struct Case {
    const char* name;
    std::vector<uint16_t> locks;
    std::vector<uint16_t> variants;
  };
  const uint16_t base = kControl | kShift;
  // Control and Shift make 5, and each distinct lock bit doubles the list: 5 and 7 with Caps Lock,
  // then 0x15 and 0x17 with 0x10 added. A zero or repeated mask must add no duplicates.
  const Case cases[] = {
      {"Caps Lock and Num Lock", {kLock, 0x10, 0}, {5, 7, 0x15, 0x17}},
      {"Num Lock not mapped", {kLock, 0, 0}, {5, 7}},
      {"Num Lock on the Lock row", {kLock, kLock, 0}, {5, 7}},
      {"Caps, Num and Scroll Lock",
       {kLock, 0x10, 0x20},
       {5, 7, 0x15, 0x17, 0x25, 0x27, 0x35, 0x37}},
      {"no locks", {}, {5}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> got = LockVariants(base, c.locks);
    std::vector<uint16_t> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, c.variants) << c.name;
    // The plain combination comes first; the order of the rest is free, hence the sorted copy
    // above.
    EXPECT_EQ(got.front(), base) << c.name;
  }
}

TEST(HotKeyRules, PressMatchesCtrlShiftExactly) {
  const uint16_t ctrlShift = kControl | kShift;
  const uint16_t numLock = 0x10;
  struct Case {
    const char* name;
    uint16_t state;
    uint16_t lockMask;
    bool match;
  };
  // State 0x17 without Caps Lock (0x02) and the lock mask 0x10 leaves 5, a match. Caps Lock is
  // ignored though the mask does not name it, and so are the bits above the low eight, which hold
  // pointer buttons and keyboard group. Any other modifier spoils the match, including 0x10 when
  // the lock mask is 0.
  const Case cases[] = {
      {"Ctrl+Shift", 0x05, numLock, true},
      {"with Caps Lock", 0x07, numLock, true},
      {"with Num Lock", 0x15, numLock, true},
      {"with both locks", 0x17, numLock, true},
      {"second keyboard group", 0x2005, numLock, true},
      {"pointer button held", 0x0105, numLock, true},
      {"Ctrl+Shift+Alt", 0x0d, numLock, false},
      {"Ctrl+Shift+Super", 0x45, numLock, false},
      {"Ctrl+Shift+AltGr", 0x85, numLock, false},
      {"Ctrl only", 0x04, numLock, false},
      {"Shift only", 0x01, numLock, false},
      {"Mod2 when it is not Num Lock", 0x15, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModifiersMatch(c.state, ctrlShift, c.lockMask), c.match) << c.name;
}

}  // namespace
