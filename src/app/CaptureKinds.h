#pragma once
// The captures by name, as the command line and the session bus take them: the kind at index i
// runs the capture of the hot key with id i.
#include <array>
#include <string>

#include "app/HotKeyCommands.h"

inline constexpr std::array<const char*, 4> kCaptureKinds{"full-screen", "active-window", "region",
                                                          "all-screens"};
static_assert(kCaptureKinds.size() == kHotKeyCommands.size());
static_assert([] {
  for (size_t i = 0; i < kHotKeyCommands.size(); ++i)
    if (kHotKeyCommands[i].id != int(i)) return false;
  return true;
}());

// The hot key's id of a kind, or -1 when it names none.
int CaptureKindId(const std::string& kind);
// The kinds for a sentence: "full-screen, active-window, region or all-screens".
std::string CaptureKindList();
