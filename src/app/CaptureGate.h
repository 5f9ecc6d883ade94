// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who may capture when: the one gate every capture passes, whether it is chosen in the window's
// menu or asked for from outside the window (a hot key, the session bus, the command line).
// Nothing here knows the window or the toolkit: the event loop and the dialogs come in as
// functions, so that the rules can be tried alone.
#include <functional>

class TCaptureGate {
 public:
  enum class TState { Starting, Ready, Capturing, Closing };
  // Runs a call later, from the event loop, after every call posted before it.
  using TPost = std::function<void(std::function<void()> call)>;

  // dialogOpen: whether a file or print dialog runs its own loop (hot keys do nothing then).
  TCaptureGate(TPost post, std::function<bool()> dialogOpen);

  TState State() const { return state_; }
  // Start-up is over (the start-up box included): Starting becomes Ready.
  void Open();
  // From now on nothing runs, and nothing may show the window again.
  void Close();

  // A capture chosen in the window: runs now if Ready, and holds Capturing until End (at once
  // when it throws). Whether it ran.
  bool Run(const std::function<void()>& capture);
  // A capture asked for from outside the window, now (the hot-key message): as Run, and not while
  // a dialog runs its own loop.
  bool RunAsked(const std::function<void()>& capture);
  // A capture asked for from outside the window, run by RunAsked from the event loop. Dropped
  // unless Ready with none queued, none just ended and no dialog open: a flood of requests runs
  // one capture (two at most when the requests straddle its end), never one each.
  bool Queue(std::function<void()> capture);
  // The capture is over (shown, failed or given up): Ready again, unless closing. Requests that
  // came during it still wait in the event queue, ahead of what End posts: they are dropped as if
  // they had been seen during the capture.
  void End();

 private:
  TPost post_;
  std::function<bool()> dialogOpen_;
  TState state_ = TState::Starting;
  bool queued_ = false;     // a Queue'd capture waits for its turn
  bool justEnded_ = false;  // from End until the event loop has handled what came before it
};
