#include <gtest/gtest.h>

#include "core/HotKeyCombination.h"

TEST(HotKeyCombination, ReadsWhatUsersWriteAndNamesItAsMessagesAndTheDesktopDo) {
  struct Case {
    const char* text;
    THotKeyCombination keys;
    const char* name;
    const char* trigger;  // as the desktop portal takes it
  };
  const Case cases[] = {
      {"Ctrl+Shift+F", CtrlShift('F'), "Ctrl + Shift + F", "CTRL+SHIFT+f"},
      {" shift + CTRL + r ", CtrlShift('R'), "Ctrl + Shift + R", "CTRL+SHIFT+r"},
      {"Super+Print", {kHotKeySuper, 0x2C}, "Super + Print", "LOGO+Print"},
      {"Print", {0, 0x2C}, "Print", "Print"},
      {"F12", {0, 0x7B}, "F12", "F12"},
      {"alt+f24", {kHotKeyAlt, 0x87}, "Alt + F24", "ALT+F24"},
      {"Ctrl+Alt+Super+Shift+7",
       {kHotKeyCtrl | kHotKeyAlt | kHotKeySuper | kHotKeyShift, '7'},
       "Ctrl + Alt + Super + Shift + 7",
       "CTRL+ALT+LOGO+SHIFT+7"},
      {"Ctrl+PageDown", {kHotKeyCtrl, 0x22}, "Ctrl + PageDown", "CTRL+Page_Down"},
      {"Alt+Space", {kHotKeyAlt, 0x20}, "Alt + Space", "ALT+space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto keys = ParseHotKeyCombination(c.text);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, c.keys);
    EXPECT_EQ(HotKeyCombinationText(*keys), c.name);
    EXPECT_EQ(ParseHotKeyCombination(HotKeyCombinationText(*keys)), keys) << "the name reads back";
    EXPECT_EQ(HotKeyTrigger(*keys), c.trigger);
  }
}

TEST(HotKeyCombination, RefusesWhatIsNoCombination) {
  // Unknown names, repeats, no key, two keys, a key that would be lost to typing or moving
  // everywhere without Ctrl, Alt or Super, function keys beyond F24 or written F01.
  for (const char* text : {"", " ", "Ctrl+", "+F", "Ctrl+Shft+F", "Ctrl+Ctrl+F", "Ctrl+F+G", "F",
                           "Shift+F", "Shift+Space", "Home", "Ctrl+Shift", "F25", "F0", "F01",
                           "Ctrl+Shift+FF", "Ctrl+Shift+É", "Ctrl++F"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseHotKeyCombination(text).has_value());
  }
}
