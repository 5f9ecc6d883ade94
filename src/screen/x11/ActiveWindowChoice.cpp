#include "screen/x11/ActiveWindowChoice.h"

namespace {

constexpr uint32_t kNone = 0;
constexpr uint32_t kPointerRoot = 1;

ActiveWindowChoice WindowOrScreen(uint32_t window, uint32_t root) {
  if (window == kNone || window == kPointerRoot || window == root) return {};
  return {ActiveWindowChoice::Kind::Window, window};
}

}  // namespace

std::vector<ActiveWindowChoice> ActiveWindowCandidates(const FocusFacts& facts) {
  std::vector<ActiveWindowChoice> candidates;
  // A running window manager keeps _NET_ACTIVE_WINDOW current, and it names the client window
  // even while the focus sits on a frame or a helper window of the manager.
  if (facts.windowManagerLive && facts.netActiveWindow) {
    candidates.push_back(WindowOrScreen(*facts.netActiveWindow, facts.root));
    if (candidates.back().kind == ActiveWindowChoice::Kind::WholeScreen) return candidates;
  }
  ActiveWindowChoice focus = WindowOrScreen(facts.inputFocus, facts.root);
  if (candidates.empty() || candidates.front() != focus) candidates.push_back(focus);
  return candidates;
}
