// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The captures and their one table (CaptureKinds.cpp): each kind's name on the command line and
// the session bus, its name in the settings file's [HotKeys] section, its preset hot key, its item
// in the Capture menu and its handlers. A fifth kind is one enumerator and one entry in
// kCaptureKinds here, and one row there; the table's static_asserts refuse a missing or misplaced
// row.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/HotKeyCombination.h"

class TForm1;
class TMenuItem;

enum class TCaptureKind { FullScreen, ActiveWindow, Region, AllScreens };

// Every kind in the table's order: the menu's, the session bus's list, the hot keys' ids.
inline constexpr std::array kCaptureKinds{TCaptureKind::FullScreen, TCaptureKind::ActiveWindow,
                                          TCaptureKind::Region, TCaptureKind::AllScreens};

struct TCaptureKindRow {
  TCaptureKind kind;
  const char* name;           // on the command line and the session bus: "full-screen"
  const char* setting;        // in the settings file's [HotKeys] section: "Full Screen"
  THotKeyCombination preset;  // empty: no hot key unless the settings file names one
  std::unique_ptr<TMenuItem> TForm1::*menuItem;
  // The handler when the capture is asked for from outside the window (a hot key, the bus, the
  // command line), and when it is chosen in the window's own menu.
  void (TForm1::*asked)();
  void (TForm1::*chosen)();
};

const TCaptureKindRow& CaptureKindRow(TCaptureKind kind);
// The kind of a command-line or bus name, or none.
std::optional<TCaptureKind> CaptureKindNamed(const std::string& name);
// The kinds for a sentence: "full-screen, active-window, region or all-screens".
std::string CaptureKindList();

// The hot keys' ids at the screen seam, where the numbers come and go: a kind's index.
inline int HotKeyId(TCaptureKind kind) {
  return int(kind);
}
// The kind of a hot key's id, or none.
std::optional<TCaptureKind> CaptureKindOfHotKey(int id);
