// SPDX-License-Identifier: GPL-3.0-or-later
#include "holder/PipeTransfers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Large enough to fill a pipe in a few calls, small enough not to keep the others waiting.
constexpr size_t kMostAtOnce = size_t(1) << 20;

}  // namespace

TPipeTransfers::TPipeTransfers(std::chrono::milliseconds idleLimit) : idleLimit_(idleLimit) {}

TPipeTransfers::~TPipeTransfers() {
  for (const TTransfer& transfer : transfers_) close(transfer.fd);
}

void TPipeTransfers::Add(int fd, const std::string& bytes, TClock::time_point now) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    close(fd);
    return;
  }
  transfers_.push_back({fd, &bytes, 0, now});
}

void TPipeTransfers::AddPollEntries(std::vector<pollfd>& entries) const {
  for (const TTransfer& transfer : transfers_) entries.push_back({transfer.fd, POLLOUT, 0});
}

bool TPipeTransfers::Write(TTransfer& transfer, TClock::time_point now) const {
  const std::string& bytes = *transfer.bytes;
  while (transfer.sent < bytes.size()) {
    const size_t length = std::min(kMostAtOnce, bytes.size() - transfer.sent);
    const ssize_t written = write(transfer.fd, bytes.data() + transfer.sent, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) return now - transfer.lastActivity < idleLimit_;
    // EPIPE among them: the reader has gone.
    if (written < 0) return false;
    transfer.sent += size_t(written);
    transfer.lastActivity = now;
  }
  return false;
}

void TPipeTransfers::Progress(TClock::time_point now) {
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (Write(*it, now)) {
      ++it;
    } else {
      close(it->fd);
      it = transfers_.erase(it);
    }
  }
}
