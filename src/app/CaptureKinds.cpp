// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CaptureKinds.h"

#include "app/MainWindow.h"

namespace {

using K = TCaptureKind;
using F = TForm1;

constexpr std::array<TCaptureKindRow, kCaptureKinds.size()> kTable{{
    {K::FullScreen, "full-screen", "Full Screen", CtrlShift('F'), &F::MenuCaptureFullScreen,
     &F::MenuCaptureFullScreenClick, &F::MenuCaptureFullScreenClick},
    // From the window's own menu the window meant is the one in front before the main window.
    {K::ActiveWindow, "active-window", "Active Window", CtrlShift('A'), &F::MenuCaptureActiveWindow,
     &F::MenuCaptureActiveWindowClick, &F::MenuCaptureActiveWindowChosen},
    {K::Region, "region", "Region", CtrlShift('R'), &F::MenuCaptureRegion,
     &F::MenuCaptureRegionClick, &F::MenuCaptureRegionClick},
    {K::AllScreens,
     "all-screens",
     "All Screens",
     {},
     &F::MenuCaptureAllScreens,
     &F::MenuCaptureAllScreensClick,
     &F::MenuCaptureAllScreensClick},
}};

// One row per kind, in the kinds' order, and the kinds numbered from 0 (they index the table).
static_assert([] {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (kCaptureKinds[i] != TCaptureKind(i) || kTable[i].kind != kCaptureKinds[i]) return false;
  return true;
}());

}  // namespace

const TCaptureKindRow& CaptureKindRow(TCaptureKind kind) {
  return kTable[size_t(kind)];
}

std::optional<TCaptureKind> CaptureKindNamed(const std::string& name) {
  for (const TCaptureKindRow& row : kTable)
    if (name == row.name) return row.kind;
  return std::nullopt;
}

std::string CaptureKindList() {
  std::string list;
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (i > 0) list += i + 1 == kTable.size() ? " or " : ", ";
    list += kTable[i].name;
  }
  return list;
}

std::optional<TCaptureKind> CaptureKindOfHotKey(int id) {
  for (TCaptureKind kind : kCaptureKinds)
    if (HotKeyId(kind) == id) return kind;
  return std::nullopt;
}
