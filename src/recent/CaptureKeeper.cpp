// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/CaptureKeeper.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <utility>

#include "codecs/PngCodec.h"
#include "core/Canvas.h"
#include "files/FileWrite.h"
#include "files/ProgramFiles.h"

namespace {

// Counters tried for one millisecond before the capture is given up.
constexpr int kMostCounters = 1000;
// The writer's nice value over the window's: on a busy machine the window, which the user watches,
// gets the processor first, and the writer still gets its share.
constexpr int kWriterNiceness = 10;

void ToStandardError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

TBitmap Thumbnail(const TBitmap& picture) {
  const TThumbnailSize size = ThumbnailSize(picture.Width(), picture.Height(), kThumbnailSide);
  TBitmap small(size.width, size.height);
  small.SetPixelFormat(TPixelFormat::pf24bit);
  StretchDraw(small, Rect(0, 0, size.width, size.height), picture);
  return small;
}

}  // namespace

TCaptureKeeper::TCaptureKeeper(std::string folder, TRecentLimits limits, TReport report, TKept kept)
    : folder_(std::move(folder)),
      limits_(limits),
      report_(report ? std::move(report) : TReport(ToStandardError)),
      kept_(std::move(kept)) {}

TCaptureKeeper::~TCaptureKeeper() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    // A capture still held is written all the same.
    held_ = false;
    if (!jobs_.empty()) StartWriter();
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

std::string TCaptureKeeper::Keep(TBitmap capture, int64_t unixMs, TStart start) {
  if (folder_.empty() || capture.Empty()) return std::string();
  std::lock_guard lock(mutex_);
  // Two captures of one millisecond, or a clock set back, never share a name.
  const int counter = unixMs == last_.unixMs ? last_.counter + 1 : 1;
  last_ = {unixMs, counter};
  jobs_.push_back({std::move(capture), unixMs, counter});
  held_ = start == TStart::OnRelease;
  if (!held_) {
    StartWriter();
    wake_.notify_one();
  }
  return folder_ + "/" + CaptureFileName(unixMs, counter);
}

void TCaptureKeeper::Release() {
  {
    std::lock_guard lock(mutex_);
    if (!held_) return;
    held_ = false;
    StartWriter();
  }
  wake_.notify_one();
}

void TCaptureKeeper::StartWriter() {
  if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
}

TBitmap TCaptureKeeper::TakeSpare() {
  std::lock_guard lock(mutex_);
  return std::move(spare_);
}

void TCaptureKeeper::WaitIdle() {
  Release();
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void TCaptureKeeper::Run() {
  // Linux gives each thread a nice value of its own; a failure leaves the writer as it was.
  (void)::setpriority(PRIO_PROCESS, id_t(::gettid()),
                      ::getpriority(PRIO_PROCESS, 0) + kWriterNiceness);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || (!held_ && !jobs_.empty()); });
    if (jobs_.empty()) return;  // ending, and nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    Write(job);
    lock.lock();
    // The older spare, if the window never took it, is freed outside the lock.
    spare_.Swap(job.picture);
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
    lock.unlock();
    job.picture = TBitmap();
    lock.lock();
  }
}

void TCaptureKeeper::Write(Job& job) {
  const std::string given = folder_ + "/" + CaptureFileName(job.unixMs, job.counter);
  std::string path = given;
  try {
    const std::string png = EncodePng(job.picture);
    CreateFoldersAbove(path);
    TFileWriteError why;
    while (!WriteFileNew(path, png, &why)) {
      // A name taken by another copy of the program: the next counter of that millisecond.
      if (why.error != EEXIST || why.refusal != TFileWriteError::TRefusal::None ||
          ++job.counter > kMostCounters)
        throw CreateError(path, why);
      path = folder_ + "/" + CaptureFileName(job.unixMs, job.counter);
    }
    if (kept_) kept_(given, path);
    // The thumbnail is only a convenience: the menu does without one that could not be written.
    const std::string thumbnail = ThumbnailPath(path);
    CreateFoldersAbove(thumbnail);
    WriteFileReplacing(thumbnail, EncodePng(Thumbnail(job.picture)));
    PruneRecentCaptures(folder_, limits_);
  } catch (const std::exception& e) {
    report_(e.what());
  }
}
