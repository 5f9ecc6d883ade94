// SPDX-License-Identifier: GPL-3.0-or-later
#include "holder/HolderStart.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

int MillisecondsLeft(TClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for fd to be ready for events; false once the deadline has passed.
bool WaitReady(int fd, short events, TClock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int fd, const std::string& bytes, TClock::time_point deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (!WaitReady(fd, POLLOUT, deadline)) return false;
    // The holder may be gone: an error, not SIGPIPE.
    const ssize_t n =
        send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return false;
    sent += size_t(n);
  }
  return true;
}

// The holder's one status line, up to its end of stream.
std::string ReceiveStatus(int fd, TClock::time_point deadline) {
  std::string status;
  char buffer[256];
  while (status.find('\n') == std::string::npos && status.size() < 4096) {
    if (!WaitReady(fd, POLLIN, deadline)) return "no answer in time";
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    status.append(buffer, size_t(n));
  }
  const size_t end = status.find('\n');
  if (end != std::string::npos) status.resize(end);
  return status.empty() ? "it ended without a word" : status;
}

}  // namespace

THolderOutcome StartClipboardHolder(const std::string& path,
                                    const std::vector<TClipboardFormat>& formats,
                                    std::chrono::milliseconds limit, std::string& problem,
                                    THolderDisplay display) {
  const TClock::time_point deadline = TClock::now() + limit;
  // One socket both ways: the formats go down it, the status line comes back.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    problem = std::string("cannot make a socket: ") + std::strerror(errno);
    return THolderOutcome::Failed;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  char* argv[] = {
      const_cast<char*>(path.c_str()),
      display == THolderDisplay::Wayland ? const_cast<char*>(kHolderWaylandArgument) : nullptr,
      nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    problem = "cannot start " + path + ": " + std::strerror(spawned);
    return THolderOutcome::Failed;
  }
  std::string status = "it did not take the data in time";
  if (SendAll(ends[0], EncodeClipboardFormats(formats), deadline)) {
    shutdown(ends[0], SHUT_WR);
    status = ReceiveStatus(ends[0], deadline);
  }
  close(ends[0]);
  if (status == kHolderHeld) return THolderOutcome::Held;
  // The holder is still this process's child: it is ended and reaped, not left behind.
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (status == kHolderLeftToManager) return THolderOutcome::LeftToManager;
  problem = status;
  return THolderOutcome::Failed;
}

int ServeOrSayWhyNot(const std::string& problem,
                     const std::function<void(const std::string& status)>& said,
                     const std::function<void()>& serve) {
  if (!problem.empty()) {
    said("the clipboard holder could not take the clipboard: " + problem);
    return 1;
  }
  said(kHolderHeld);
  serve();
  return 0;
}
