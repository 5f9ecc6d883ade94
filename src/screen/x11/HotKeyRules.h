#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The X-free rules of the global hot keys: which keysym a virtual-key code stands for, which
// modifier sets to grab so that Caps Lock and Num Lock do not matter, and which presses match.
namespace hotkeys {

// The core protocol's modifier bits.
inline constexpr uint16_t kShift = 1 << 0;
inline constexpr uint16_t kLock = 1 << 1;
inline constexpr uint16_t kControl = 1 << 2;
inline constexpr uint16_t kMod1 = 1 << 3;
inline constexpr uint16_t kModifierBits = 0xff;

// Keysyms used here (X11/keysymdef.h values).
inline constexpr uint32_t kXkNumLock = 0xff7f;
inline constexpr uint32_t kXkScrollLock = 0xff14;
inline constexpr uint32_t kXkAltL = 0xffe9, kXkAltR = 0xffea;
inline constexpr uint32_t kXkSuperL = 0xffeb, kXkSuperR = 0xffec;
// Where the server's modifier map has no Alt or Super key, the rows they usually sit in.
inline constexpr uint16_t kMod4 = 1 << 6;

// The keysym of a Windows virtual-key code: letters 'A'..'Z' give the lower-case keysym (XK_a),
// digits '0'..'9' XK_0.., VK_F1..VK_F24 (0x70..0x87) XK_F1.., and Print, Pause, Insert, Delete,
// Home, End, Page Up, Page Down, Space and the arrows their keysyms. 0 for anything else.
uint32_t KeysymForVirtualKey(unsigned virtualKey);

// The modifier mask (1 << row) of the first modifier row of the server's modifier map holding one
// of keycodes; 0 when none does. modifierMap has 8 rows of keycodesPerModifier keycodes.
uint16_t ModifierMaskFor(std::span<const uint8_t> modifierMap, int keycodesPerModifier,
                         std::span<const uint8_t> keycodes);

// base combined with every subset of the lock masks (Caps Lock, Num Lock, Scroll Lock), without
// repeats: a lock whose mask is 0 (not mapped) adds nothing.
std::vector<uint16_t> LockVariants(uint16_t base, std::span<const uint16_t> lockMasks);

// Whether a key event's state holds exactly the modifiers wanted, setting aside the lock modifiers
// (Caps Lock and those in lockMask), pointer buttons and the keyboard group.
bool ModifiersMatch(uint16_t state, uint16_t wanted, uint16_t lockMask);

}  // namespace hotkeys
