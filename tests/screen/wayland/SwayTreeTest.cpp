/*
 * Checks how a window is looked up in the JSON tree that Sway reports. One builder makes the tree
 * with three focus flags left open, and the tests then ask for the focused window or whether a
 * process has a visible one. Text that is not JSON has to end in a plain negative answer from both
 * queries.
 */
#include <gtest/gtest.h>

#include "screen/wayland/SwayTree.h"

namespace {

// A GET_TREE reply cut down to what is read: an output, a workspace, a tiled and a floating window.
std::string Tree(const char* tiledFocused, const char* floatingFocused, const char* wsFocused) {
  // The arguments are pasted in as bare JSON literals, so they must be "true" or "false"; anything
  // else makes the reply unreadable.
  return std::string(R"({"type":"root","focused":false,"nodes":[{"type":"output","focused":false,
    "nodes":[{"type":"workspace","focused":)") +
         wsFocused + R"(,"rect":{"x":0,"y":0,"width":1280,"height":800},
      "nodes":[{"type":"con","pid":41,"visible":true,"focused":)" +
         tiledFocused + R"(,"rect":{"x":0,"y":0,"width":640,"height":800},"nodes":[]}],
      "floating_nodes":[{"type":"floating_con","pid":42,"visible":false,"focused":)" +
         floatingFocused +
         R"(,"rect":{"x":300,"y":200,"width":320,"height":240},"nodes":[]}]}]}]})";
}

TEST(FocusedWindowInTree, FindsTheFocusedTiledWindow) {
  const auto focus = FocusedWindowInTree(Tree("true", "false", "false"));
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->pid, 41);
  EXPECT_EQ(focus->rect.Left, 0);
  EXPECT_EQ(focus->rect.Right, 640);
  EXPECT_EQ(focus->rect.Bottom, 800);
}

TEST(FocusedWindowInTree, FindsTheFocusedFloatingWindow) {
  // This window hangs under floating_nodes, not nodes, so the search has to go down both lists.
  // Its right edge is 300 + 320 = 620 and its bottom 200 + 240 = 440.
  const auto focus = FocusedWindowInTree(Tree("false", "true", "false"));
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->pid, 42);
  EXPECT_EQ(focus->rect.Left, 300);
  EXPECT_EQ(focus->rect.Top, 200);
  EXPECT_EQ(focus->rect.Right, 620);
  EXPECT_EQ(focus->rect.Bottom, 440);
}

TEST(FocusedWindowInTree, AnEmptyWorkspaceOrAnUnreadableReplyIsNoWindow) {
  // Here the workspace itself has the focus. It carries a rect but no pid, and must not pass for a
  // window.
  EXPECT_FALSE(FocusedWindowInTree(Tree("false", "false", "true")));
  EXPECT_FALSE(FocusedWindowInTree("not json"));
}

TEST(TreeShowsWindowOf, OnlyAVisibleWindowOfThatProcessCounts) {
  const std::string tree = Tree("true", "false", "false");
  EXPECT_TRUE(TreeShowsWindowOf(tree, 41));
  EXPECT_FALSE(TreeShowsWindowOf(tree, 42));  // on the tree, but hidden
  EXPECT_FALSE(TreeShowsWindowOf(tree, 43));
  EXPECT_FALSE(TreeShowsWindowOf("not json", 41));
}

}  // namespace
