/*
 * Turns virtual-key codes into keysyms and works with modifier masks, all without a server
 * connection. ModifierMaskFor finds the bit a key's row stands for; such bits serve as lock masks
 * for the other two functions. LockVariants adds the locks to a base mask, and ModifiersMatch
 * takes them out of an event's state again.
 */
#include "screen/x11/HotKeyRules.h"

#include <algorithm>

#include "core/HotKeyCombination.h"

namespace hotkeys {

uint32_t KeysymForVirtualKey(unsigned virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return 'a' + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  constexpr uint32_t kXkF1 = 0xffbe;
  // Both numberings run without gaps, so F5 (0x74) gives 0xffbe + 4 = 0xffc2.
  if (virtualKey >= vk::F1 && virtualKey <= vk::F24) return kXkF1 + (virtualKey - vk::F1);
  struct Named {
    unsigned virtualKey;
    uint32_t keysym;
  };
  static constexpr Named kNamed[] = {
      {vk::Print, 0xff61}, {vk::Pause, 0xff13}, {vk::Insert, 0xff63}, {vk::Delete, 0xffff},
      {vk::Home, 0xff50},  {vk::End, 0xff57},   {vk::PageUp, 0xff55}, {vk::PageDown, 0xff56},
      {vk::Space, 0x0020}, {vk::Left, 0xff51},  {vk::Up, 0xff52},     {vk::Right, 0xff53},
      {vk::Down, 0xff54}};
  for (const Named& n : kNamed)
    if (n.virtualKey == virtualKey) return n.keysym;
  return 0;
}

uint16_t ModifierMaskFor(std::span<const uint8_t> modifierMap, int keycodesPerModifier,
                         std::span<const uint8_t> keycodes) {
  if (keycodesPerModifier <= 0) return 0;
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < keycodesPerModifier; ++i) {
      size_t at = size_t(row) * size_t(keycodesPerModifier) + size_t(i);
      if (at >= modifierMap.size()) return 0;
      uint8_t code = modifierMap[at];
      // A 0 in the map is an unused slot, so it must not match even if keycodes holds a 0.
      if (code != 0 && std::find(keycodes.begin(), keycodes.end(), code) != keycodes.end())
        return uint16_t(1u << row);
    }
  }
  return 0;
}

std::vector<uint16_t> LockVariants(uint16_t base, std::span<const uint16_t> lockMasks) {
  std::vector<uint16_t> variants{base};
  for (uint16_t lock : lockMasks) {
    if (lock == 0) continue;
    // The count is taken before the loop appends, so only earlier variants are combined: base 4
    // with locks 2 and 16 grows to 4, 6, then 4, 6, 20, 22.
    size_t count = variants.size();
    for (size_t i = 0; i < count; ++i) {
      uint16_t v = uint16_t(variants[i] | lock);
      if (std::find(variants.begin(), variants.end(), v) == variants.end()) variants.push_back(v);
    }
  }
  return variants;
}

bool ModifiersMatch(uint16_t state, uint16_t wanted, uint16_t lockMask) {
  // wanted must hold no lock bit, or nothing matches.
  const uint16_t relevant = kModifierBits & uint16_t(~(kLock | lockMask));
  return (state & relevant) == wanted;
}

}  // namespace hotkeys
