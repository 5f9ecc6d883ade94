/*
 * Checks which windows are tried, and in what order, when the active window is to be captured.
 * Each row feeds the root, whether a window manager runs, the active window it names and the input
 * focus into ActiveWindowCandidates, and compares the whole list.
 */
#include "screen/x11/ActiveWindowChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kRoot = 0x1e0;
// The two special values X uses for the input focus in place of a window id.
constexpr uint32_t kNone = 0, kPointerRoot = 1;
constexpr uint32_t kEditor = 0x400005, kTerminal = 0x600001;

// A default-constructed choice stands for the whole screen.
const ActiveWindowChoice kWholeScreen{};
ActiveWindowChoice Window(uint32_t w) {
  return {ActiveWindowChoice::Kind::Window, w};
}

TEST(ActiveWindowChoice, TrustsTheWindowManagerOnlyWhileItRuns) {
  struct Case {
    const char* name;
    FocusFacts facts;
    std::vector<ActiveWindowChoice> expected;
  };
  // An active window of kNone is an answer and gives the whole screen even with the focus on
  // kTerminal, while std::nullopt means no answer and hands over to the focus. When both sources
  // name kEditor it is listed once.
  const Case cases[] = {
      {"manager names the active window, the focus is next",
       {kRoot, true, kEditor, kTerminal},
       {Window(kEditor), Window(kTerminal)}},
      {"manager and focus agree", {kRoot, true, kEditor, kEditor}, {Window(kEditor)}},
      {"manager's window, focus on nothing",
       {kRoot, true, kEditor, kNone},
       {Window(kEditor), kWholeScreen}},
      {"manager says no window is active", {kRoot, true, kNone, kTerminal}, {kWholeScreen}},
      {"manager names the root", {kRoot, true, kRoot, kTerminal}, {kWholeScreen}},
      {"manager without the property: the focus",
       {kRoot, true, std::nullopt, kTerminal},
       {Window(kTerminal)}},
      {"stale property after the manager left: the focus",
       {kRoot, false, kEditor, kTerminal},
       {Window(kTerminal)}},
      {"stale property, focus follows the pointer",
       {kRoot, false, kEditor, kPointerRoot},
       {kWholeScreen}},
      {"no manager, no focus", {kRoot, false, std::nullopt, kNone}, {kWholeScreen}},
      {"no manager, focus on the root", {kRoot, false, std::nullopt, kRoot}, {kWholeScreen}},
      {"no manager, focus on a window", {kRoot, false, std::nullopt, kEditor}, {Window(kEditor)}},
  };
  for (const Case& c : cases) EXPECT_EQ(ActiveWindowCandidates(c.facts), c.expected) << c.name;
}

}  // namespace
