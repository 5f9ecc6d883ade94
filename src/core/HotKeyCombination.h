#pragma once
// A global hot key as the user writes it in the settings file ("Ctrl+Shift+F", "Super+Print") and
// as the program names it in messages ("Ctrl + Shift + F").
#include <optional>
#include <string>
#include <string_view>

inline constexpr unsigned kHotKeyShift = 1 << 0;
inline constexpr unsigned kHotKeyCtrl = 1 << 1;
inline constexpr unsigned kHotKeyAlt = 1 << 2;
inline constexpr unsigned kHotKeySuper = 1 << 3;

// The Windows virtual-key codes of the keys a hot key may use besides letters and digits (which
// are their upper-case characters); every back end maps these same codes onto its own keys.
namespace vk {
inline constexpr unsigned Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24,
                          Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Print = 0x2C,
                          Insert = 0x2D, Delete = 0x2E, Pause = 0x13, F1 = 0x70, F24 = 0x87,
                          OemPlus = 0xBB, OemMinus = 0xBD;
}  // namespace vk

// Modifiers (kHotKey* bits) and one key, given by its Windows virtual-key code. A virtual key of 0
// is no combination at all.
struct THotKeyCombination {
  unsigned modifiers = 0;
  unsigned virtualKey = 0;
  bool Empty() const { return virtualKey == 0; }
  friend bool operator==(const THotKeyCombination&, const THotKeyCombination&) = default;
};

constexpr THotKeyCombination CtrlShift(unsigned virtualKey) {
  return {kHotKeyCtrl | kHotKeyShift, virtualKey};
}

// Reads "Ctrl+Shift+F": modifiers (Ctrl, Shift, Alt, Super, in any order and letter case, each at
// most once), then one key: a letter, a digit, F1..F24, Print, Pause, Insert, Delete, Home, End,
// PageUp, PageDown, Space, Left, Up, Right, Down. Spaces around the parts are allowed. Keys that
// type or move the cursor need Ctrl, Alt or Super: grabbed bare, they would be gone from every
// program. nullopt for anything else, the empty text included.
std::optional<THotKeyCombination> ParseHotKeyCombination(std::string_view text);

// "Ctrl + Shift + F": the modifiers in the order Ctrl, Alt, Super, Shift... as messages show them.
std::string HotKeyCombinationText(const THotKeyCombination& keys);

// The same combination as a trigger the desktop portal's global shortcuts take, for a desktop that
// binds keys itself: "CTRL+SHIFT+f", "LOGO+Print" (upper-case modifiers, then an XKB key name).
std::string HotKeyTrigger(const THotKeyCombination& keys);
