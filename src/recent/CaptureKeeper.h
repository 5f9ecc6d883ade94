// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps every shown capture in the recent captures' folder, written on a thread of its own so that
// the window never waits for the encoder or the disk.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/Graphics.h"
#include "recent/RecentCaptures.h"

class TCaptureKeeper {
 public:
  // Told, once for each capture that could not be kept, why (one line, in English); by default
  // written to standard error.
  using TReport = std::function<void(const std::string& line)>;
  // Told, on the writer's thread, once for each capture whose file is in place: the file Keep gave
  // out and the one written, which differ when another program took the name meanwhile.
  using TKept = std::function<void(const std::string& given, const std::string& kept)>;
  TCaptureKeeper(std::string folder, TRecentLimits limits = {}, TReport report = {},
                 TKept kept = {});
  // Writes what is still waiting first: a capture shown before the program ends is kept.
  ~TCaptureKeeper();
  TCaptureKeeper(const TCaptureKeeper&) = delete;
  TCaptureKeeper& operator=(const TCaptureKeeper&) = delete;

  const std::string& Folder() const { return folder_; }

  // Takes the capture over (no copy) and has it written as a new file, synced before it gets its
  // name, then a thumbnail beside it; the oldest captures beyond the limits are removed. Returns
  // the file it will be kept in: named after unixMs, the counter raised past any name given out
  // before (a name another program took meanwhile moves the file to the next counter). Empty, and
  // nothing written, without a folder.
  // OnRelease holds the writer back until Release(), WaitIdle or the keeper's end, so that the
  // window can put the capture on the screen with the processor and the memory to itself.
  enum class TStart { Now, OnRelease };
  std::string Keep(TBitmap capture, int64_t unixMs, TStart start = TStart::Now);
  // Lets the writer begin what is held; nothing happens when nothing is.
  void Release();
  // A picture already written, given back so that its memory serves the next capture; empty when
  // there is none.
  TBitmap TakeSpare();
  // Releases what is held, and returns once everything handed over is written (or has failed).
  void WaitIdle();

 private:
  struct Job {
    TBitmap picture;
    int64_t unixMs;
    int counter;
  };
  void Run();
  void Write(Job& job);
  // Starts the writer, unless it runs; the lock held.
  void StartWriter();

  const std::string folder_;
  const TRecentLimits limits_;
  TReport report_;
  const TKept kept_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool ending_ = false;
  bool held_ = false;
  TBitmap spare_;
  TCaptureName last_{INT64_MIN, 0};
  std::thread worker_;  // started by the first capture let go
};
