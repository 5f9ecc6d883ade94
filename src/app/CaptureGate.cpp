// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CaptureGate.h"

#include <utility>

TCaptureGate::TCaptureGate(TPost post, std::function<bool()> dialogOpen)
    : post_(std::move(post)), dialogOpen_(std::move(dialogOpen)) {}

void TCaptureGate::Open() {
  // Only Starting may become Ready, so an Open that comes after Close does not reopen the gate.
  if (state_ == TState::Starting) state_ = TState::Ready;
}

void TCaptureGate::Close() {
  state_ = TState::Closing;
}

bool TCaptureGate::Run(const std::function<void()>& capture) {
  if (state_ != TState::Ready) return false;
  state_ = TState::Capturing;
  try {
    capture();
  } catch (...) {
    // The caller gets no chance to call End for a capture that threw; without this the gate would
    // stay in Capturing.
    End();
    throw;
  }
  return true;
}

bool TCaptureGate::RunAsked(const std::function<void()>& capture) {
  if (dialogOpen_()) return false;
  return Run(capture);
}

bool TCaptureGate::Queue(std::function<void()> capture) {
  if (state_ != TState::Ready || queued_ || justEnded_ || dialogOpen_()) return false;
  queued_ = true;
  post_([this, capture = std::move(capture)] {
    // Cleared before the capture runs, so that a throw cannot block later requests. RunAsked
    // checks state and dialogs again, as both may have changed since posting.
    queued_ = false;
    RunAsked(capture);
  });
  return true;
}

void TCaptureGate::End() {
  if (state_ != TState::Capturing) return;
  state_ = TState::Ready;
  justEnded_ = true;
  post_([this] { justEnded_ = false; });
}
