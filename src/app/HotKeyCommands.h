#pragma once
// The capture hot keys: their ids (the hot-key message's numbers), their names in the settings
// file's [HotKeys] section, and the combinations a user who never set them gets.
#include <array>

#include "core/HotKeyCombination.h"

struct THotKeyCommand {
  int id;
  const char* setting;
  THotKeyCombination preset;  // empty: no hot key unless the settings file names one
};

inline constexpr const char* kHotKeySection = "HotKeys";
inline constexpr std::array<THotKeyCommand, 4> kHotKeyCommands{{
    {0, "Full Screen", CtrlShift('F')},
    {1, "Active Window", CtrlShift('A')},
    {2, "Region", CtrlShift('R')},
    {3, "All Screens", {}},
}};
