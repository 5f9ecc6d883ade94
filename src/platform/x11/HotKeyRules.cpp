/*
 * Holds the arithmetic behind X11 hot keys, with no connection to a server: keysyms for virtual
 * keys, the modifier bit a key sits on, the lock-key variants of a modifier mask and the
 * comparison of a key event's state with the wanted modifiers. The functions share no state and
 * work only on their arguments.
 */
#include "platform/x11/HotKeyRules.h"

#include <algorithm>

namespace hotkeys {

// Letters give the keysym of the lower-case letter: 'C' becomes 'c'. A key with no counterpart
// here gives 0, which callers must treat as unknown.
uint32_t KeysymForVirtualKey(unsigned virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return 'a' + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  constexpr unsigned kVkF1 = 0x70, kVkF24 = 0x87;
  constexpr uint32_t kXkF1 = 0xffbe;
  // The two ranges run in parallel: 0x74 is 4 past the first, so the result is 0xffbe + 4 =
  // 0xffc2.
  if (virtualKey >= kVkF1 && virtualKey <= kVkF24) return kXkF1 + (virtualKey - kVkF1);
  struct Named {
    unsigned virtualKey;
    uint32_t keysym;
  };
  static constexpr Named kNamed[] = {{0x2C, 0xff61} /* Print */,
                                     {0x13, 0xff13} /* Pause */,
                                     {0x2D, 0xff63} /* Insert */,
                                     {0x2E, 0xffff} /* Delete */,
                                     {0x24, 0xff50} /* Home */,
                                     {0x23, 0xff57} /* End */,
                                     {0x21, 0xff55} /* Prior */,
                                     {0x22, 0xff56} /* Next */,
                                     {0x20, 0x0020} /* space */,
                                     {0x25, 0xff51} /* Left */,
                                     {0x26, 0xff52} /* Up */,
                                     {0x27, 0xff53} /* Right */,
                                     {0x28, 0xff54} /* Down */};
  for (const Named& n : kNamed)
    if (n.virtualKey == virtualKey) return n.keysym;
  return 0;
}

uint16_t ModifierMaskFor(std::span<const uint8_t> modifierMap, int keycodesPerModifier,
                         std::span<const uint8_t> keycodes) {
  if (keycodesPerModifier <= 0) return 0;
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < keycodesPerModifier; ++i) {
      // The map is eight rows laid end to end. With 4 keycodes per modifier, row 6 starts at index
      // 24, and a match there returns 1 << 6 = 64.
      size_t at = size_t(row) * size_t(keycodesPerModifier) + size_t(i);
      if (at >= modifierMap.size()) return 0;
      uint8_t code = modifierMap[at];
      // A zero is an unused slot and must not match; the first row with a match wins.
      if (code != 0 && std::find(keycodes.begin(), keycodes.end(), code) != keycodes.end())
        return uint16_t(1u << row);
    }
  }
  return 0;
}

// Builds each combination of the locks on top of base: base 4 with locks 2 and 16 gives 4, 6, 20,
// 22.
std::vector<uint16_t> LockVariants(uint16_t base, std::span<const uint16_t> lockMasks) {
  std::vector<uint16_t> variants{base};
  for (uint16_t lock : lockMasks) {
    if (lock == 0) continue;
    // The count is taken before the loop because push_back lengthens the list; the entries added
    // in this round already contain this lock.
    size_t count = variants.size();
    for (size_t i = 0; i < count; ++i) {
      uint16_t v = uint16_t(variants[i] | lock);
      if (std::find(variants.begin(), variants.end(), v) == variants.end()) variants.push_back(v);
    }
  }
  return variants;
}

// Lock bits are dropped from state only, so wanted must contain none, or the comparison can never
// hold.
bool ModifiersMatch(uint16_t state, uint16_t wanted, uint16_t lockMask) {
  const uint16_t relevant = kModifierBits & uint16_t(~(kLock | lockMask));
  return (state & relevant) == wanted;
}

}  // namespace hotkeys
