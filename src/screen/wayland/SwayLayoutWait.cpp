// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/wayland/SwayLayoutWait.h"

#include <unistd.h>

#include <QTimer>
#include <cstdlib>
#include <optional>
#include <string>

#include "screen/wayland/SwayTree.h"

namespace {

constexpr int kLookEveryMs = 10;
constexpr int kMostLooks = 100;
// sway's default "txn_timeout_ms".
constexpr int kSwayTransactionTimeoutMs = 200;

class TSwayLayoutWait : public QObject {
 public:
  TSwayLayoutWait(QObject* parent, std::string socket, std::function<void()> then)
      : QObject(parent), socket_(std::move(socket)), then_(std::move(then)) {}

  void Look() {
    if (looks_++ == kMostLooks) return Finish();
    const std::optional<std::string> tree = SwayGetTree(socket_);
    if (!tree) return Finish();
    if (!TreeShowsWindowOf(*tree, getpid())) {
      // The tree is sway's next layout. sway shows it once every window it involves has drawn
      // itself anew, or after its transaction timeout; until then the old pictures stay, ours
      // among them. One of those windows may be ours, not yet drawn: wait the timeout out.
      QTimer::singleShot(kSwayTransactionTimeoutMs, this, [this] { Finish(); });
      return;
    }
    QTimer::singleShot(kLookEveryMs, this, [this] { Look(); });
  }

 private:
  void Finish() {
    std::function<void()> then = std::move(then_);
    deleteLater();
    if (then) then();
  }

  std::string socket_;
  std::function<void()> then_;
  int looks_ = 0;
};

}  // namespace

void WhenOurWindowsAreGone(QObject* parent, std::function<void()> then) {
  const char* socket = std::getenv("SWAYSOCK");
  if (!socket) return then();
  (new TSwayLayoutWait(parent, socket, std::move(then)))->Look();
}
