// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <poll.h>

#include <chrono>
#include <list>
#include <string>
#include <vector>

// Bytes being written to pipes that readers asked for (a Wayland clipboard's requestors), none
// holding up the others or the holder: every write is non-blocking, and a pipe takes what it can
// each time round.
class TPipeTransfers {
 public:
  using TClock = std::chrono::steady_clock;

  // A reader that takes nothing for idleLimit has given the transfer up.
  explicit TPipeTransfers(std::chrono::milliseconds idleLimit);
  ~TPipeTransfers();
  TPipeTransfers(const TPipeTransfers&) = delete;
  TPipeTransfers& operator=(const TPipeTransfers&) = delete;

  // Writes bytes (which must outlive the transfer) to fd, which is the transfer's from now on:
  // closed once all is written, the reader has gone (EPIPE: SIGPIPE must be ignored) or it idles.
  void Add(int fd, const std::string& bytes, TClock::time_point now);
  bool Empty() const { return transfers_.empty(); }
  // One entry for each transfer, waiting until its pipe takes more.
  void AddPollEntries(std::vector<pollfd>& entries) const;
  // Writes what each pipe takes now and closes the transfers that have ended.
  void Progress(TClock::time_point now);

 private:
  struct TTransfer {
    int fd;
    const std::string* bytes;
    size_t sent;
    TClock::time_point lastActivity;
  };
  // False once the transfer has ended.
  bool Write(TTransfer& transfer, TClock::time_point now) const;

  std::chrono::milliseconds idleLimit_;
  std::list<TTransfer> transfers_;
};
