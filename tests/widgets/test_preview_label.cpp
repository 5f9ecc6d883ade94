// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's preview decodes off the user-interface thread: the dialog never waits for a
// file, the newest selection wins, and a label gone meanwhile is no trouble.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/PreviewLabel.h"

namespace {

// Stands in for the picture decoders: each decode waits until the test lets it go (or a long
// while, so that a mistake fails instead of hanging), and gives a picture of one colour named by
// the path.
class HeldDecoder {
 public:
  bool Decode(const std::string& path, TBitmap& out) {
    std::unique_lock lock(mutex_);
    paths_.push_back(path);
    onMainThread_ = onMainThread_ || QThread::currentThread() == qApp->thread();
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; });
    out.SetSize(8, 8);
    const TColor colour = path == "red" ? clRed : path == "green" ? RGBColor(0, 255, 0) : clBlue;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) out.SetPixel(x, y, colour);
    return true;
  }
  void WaitForDecodes(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return paths_.size() >= count; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }
  bool OnMainThread() {
    std::lock_guard lock(mutex_);
    return onMainThread_;
  }
  TPreviewDecode Function() {
    return [this](const std::string& path, TBitmap& out) { return Decode(path, out); };
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> paths_;
  bool released_ = false;
  bool onMainThread_ = false;
};

bool Showing(const QLabel& label) {
  return !label.pixmap().isNull();
}

// Runs the event loop until the label shows a picture, for at most a long while.
void WaitUntilShowing(const QLabel& label) {
  QElapsedTimer timer;
  timer.start();
  while (!Showing(label) && timer.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(PreviewLabel, DecodesOffTheInterfaceThreadAndShowsTheNewestSelection) {
  HeldDecoder decoder;
  TPreviewLabel label(nullptr, decoder.Function());
  // Returns while the decode is held up: the dialog goes on.
  label.ShowFile("red");
  decoder.WaitForDecodes(1);
  EXPECT_FALSE(Showing(label));
  label.ShowFile("green");
  label.ShowFile("blue");
  EXPECT_FALSE(Showing(label));
  decoder.Release();
  WaitUntilShowing(label);
  ASSERT_TRUE(Showing(label));
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  // "green" was replaced before its turn came; "red"'s picture came too late to be shown.
  EXPECT_EQ(decoder.Paths(), (std::vector<std::string>{"red", "blue"}));
  EXPECT_FALSE(decoder.OnMainThread());
  const QImage shown = label.pixmap().toImage();
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 0, 255));
}

TEST(PreviewLabel, ANewSelectionEmptiesThePreviewUntilItsPictureIsReady) {
  HeldDecoder decoder;
  decoder.Release();
  TPreviewLabel label(nullptr, decoder.Function());
  label.ShowFile("red");
  WaitUntilShowing(label);
  ASSERT_TRUE(Showing(label));
  label.ShowFile("blue");
  EXPECT_FALSE(Showing(label));
  WaitUntilShowing(label);
  ASSERT_TRUE(Showing(label));
  const QImage shown = label.pixmap().toImage();
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 0, 255));
}

TEST(PreviewLabel, ALabelClosedDuringADecodeIsLeftAlone) {
  HeldDecoder decoder;
  auto label = std::make_unique<TPreviewLabel>(nullptr, decoder.Function());
  label->ShowFile("red");
  decoder.WaitForDecodes(1);
  label->ShowFile("blue");
  label.reset();
  decoder.Release();
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  // The waiting selection went with the label.
  EXPECT_EQ(decoder.Paths(), std::vector<std::string>{"red"});
}

}  // namespace
