/*
 * Turns a hot key from text into modifier bits plus a virtual-key code, and back into text for
 * messages or for the desktop portal. Parsing cuts the text at each plus sign, matches all parts
 * but the last against kModifiers and gives the last to KeyOf. Both writers walk a modifier table
 * in its own order and end with KeyText, apart from the keys HotKeyTrigger spells itself.
 * kNamedKeys serves reading and writing alike, so a key added there works in both directions.
 */
#include "core/HotKeyCombination.h"

#include <cctype>
#include <vector>

namespace {

struct Name {
  const char* text;
  unsigned value;
};

// Messages name the modifiers in this order, the one of the program's default combinations.
constexpr Name kModifiers[] = {
    {"Ctrl", kHotKeyCtrl}, {"Alt", kHotKeyAlt}, {"Super", kHotKeySuper}, {"Shift", kHotKeyShift}};

// Named keys and their virtual-key codes; `alone` keys may be grabbed without Ctrl, Alt or Super.
constexpr Name kTriggerModifiers[] = {
    {"CTRL", kHotKeyCtrl}, {"ALT", kHotKeyAlt}, {"LOGO", kHotKeySuper}, {"SHIFT", kHotKeyShift}};

struct Key {
  const char* text;
  unsigned virtualKey;
  bool alone;
};
constexpr Key kNamedKeys[] = {{"Print", vk::Print, true},    {"Pause", vk::Pause, true},
                              {"Insert", vk::Insert, false}, {"Delete", vk::Delete, false},
                              {"Home", vk::Home, false},     {"End", vk::End, false},
                              {"PageUp", vk::PageUp, false}, {"PageDown", vk::PageDown, false},
                              {"Space", vk::Space, false},   {"Left", vk::Left, false},
                              {"Up", vk::Up, false},         {"Right", vk::Right, false},
                              {"Down", vk::Down, false}};
// F1 to F24 have consecutive codes, so the difference plus one is 24.
constexpr int kFunctionKeys = int(vk::F24 - vk::F1) + 1;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The key's virtual-key code and whether it may stand without Ctrl, Alt or Super; 0 when unknown.
std::pair<unsigned, bool> KeyOf(std::string_view s) {
  // Letters and digits are their own codes in upper case. A lone "F" ends here as the letter,
  // before the function keys are tried.
  if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0])))
    return {unsigned(std::toupper(static_cast<unsigned char>(s[0]))), false};
  if (s.size() >= 2 && s.size() <= 3 && (s[0] == 'F' || s[0] == 'f')) {
    int n = 0;
    for (char c : s.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return {0, false};
      n = n * 10 + (c - '0');
    }
    // A leading zero is refused, so "F05" is no key; "F24" gives 0x70 + 23 = 0x87.
    if (s[1] != '0' && n >= 1 && n <= kFunctionKeys) return {vk::F1 + unsigned(n - 1), true};
    return {0, false};
  }
  for (const Key& k : kNamedKeys)
    if (SameText(s, k.text)) return {k.virtualKey, k.alone};
  return {0, false};
}

std::string KeyText(unsigned vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
  if (vk >= vk::F1 && vk < vk::F1 + kFunctionKeys) return "F" + std::to_string(vk - vk::F1 + 1);
  for (const Key& k : kNamedKeys)
    if (k.virtualKey == vk) return k.text;
  // Reached by codes that no table holds, such as OemPlus or 0.
  return "?";
}

}  // namespace

std::optional<THotKeyCombination> ParseHotKeyCombination(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t plus = text.find('+');
    // At the last part plus is npos and substr takes all that is left. Empty parts are kept, so
    // "Ctrl++F" has an empty middle part that matches no modifier and is refused below.
    parts.push_back(Trim(text.substr(0, plus)));
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  THotKeyCombination keys;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    unsigned bit = 0;
    for (const Name& m : kModifiers)
      if (SameText(parts[i], m.text)) bit = m.value;
    if (bit == 0 || (keys.modifiers & bit)) return std::nullopt;
    keys.modifiers |= bit;
  }
  const auto [vk, alone] = KeyOf(parts.back());
  if (vk == 0) return std::nullopt;
  // Shift does not count here: "Shift+F" is refused, while "Shift+F5" passes because function keys
  // may stand alone.
  if (!alone && (keys.modifiers & (kHotKeyCtrl | kHotKeyAlt | kHotKeySuper)) == 0)
    return std::nullopt;
  keys.virtualKey = vk;
  return keys;
}

std::string HotKeyCombinationText(const THotKeyCombination& keys) {
  std::string text;
  for (const Name& m : kModifiers)
    if (keys.modifiers & m.value) text += std::string(m.text) + " + ";
  return text + KeyText(keys.virtualKey);
}

std::string HotKeyTrigger(const THotKeyCombination& keys) {
  std::string text;
  for (const Name& m : kTriggerModifiers)
    if (keys.modifiers & m.value) text += std::string(m.text) + "+";
  const unsigned vk = keys.virtualKey;
  // XKB names letters by their lower-case key and a few keys otherwise than the settings file.
  if (vk >= 'A' && vk <= 'Z') return text + char(vk - 'A' + 'a');
  // These keys must be handled before KeyText, which would give the settings file's spelling, such
  // as "PageUp".
  if (vk == vk::PageUp) return text + "Page_Up";
  if (vk == vk::PageDown) return text + "Page_Down";
  if (vk == vk::Space) return text + "space";
  return text + KeyText(vk);
}
