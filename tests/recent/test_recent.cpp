// SPDX-License-Identifier: GPL-3.0-or-later
// The recent captures' folder: names, listing, pruning, and the keeper that writes them.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codecs/PngCodec.h"
#include "recent/CaptureKeeper.h"
#include "recent/RecentCaptures.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// 2026-12-18 03:40:12.345 UTC.
constexpr int64_t kTime = 1797565212345;

std::vector<std::string> Names(const std::vector<TRecentCapture>& captures) {
  std::vector<std::string> names;
  for (const TRecentCapture& capture : captures) names.push_back(fs::path(capture.path).filename());
  return names;
}

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

// Collects what the keeper reports, from its thread.
struct Reports {
  std::mutex mutex;
  std::vector<std::string> lines;
  TCaptureKeeper::TReport Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    };
  }
};

TEST(RecentCaptures, NamesSortByTimeAndReadBack) {
  struct Case {
    int64_t ms;
    int counter;
    const char* name;
  } cases[] = {
      {kTime, 1, "2026-12-18_03-40-12.345.png"},
      {kTime, 2, "2026-12-18_03-40-12.345_2.png"},
      {kTime, 10, "2026-12-18_03-40-12.345_10.png"},
      {0, 1, "1970-01-01_00-00-00.000.png"},
      {kTime - 345 + 7, 1, "2026-12-18_03-40-12.007.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CaptureFileName(c.ms, c.counter), c.name);
    const auto parsed = ParseCaptureFileName(c.name);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->unixMs, c.ms);
    EXPECT_EQ(parsed->counter, c.counter);
  }
  for (const char* other :
       {"2026-12-18_03-40-12.345.PNG", "2026-12-18_03-40-12.345_1.png",
        "2026-12-18_03-40-12.345_02.png", "2026-02-31_03-40-12.345.png",
        "2026-12-18_25-40-12.345.png", "2026-12-18_03-40-12.345.png~", "2026-12-18_03-40-12.png",
        ".2026-12-18_03-40-12.345.png.AbCd1234", "notes.png"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(ParseCaptureFileName(other));
  }
}

TEST(RecentCaptures, ListedNewestFirstOthersLeftOut) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  for (const auto& [ms, counter] : std::vector<std::pair<int64_t, int>>{
           {kTime, 1}, {kTime, 2}, {kTime, 10}, {kTime + 1, 1}, {kTime - 60000, 1}})
    WriteFileBytes(folder + "/" + CaptureFileName(ms, counter), "png");
  WriteFileBytes(folder + "/notes.txt", "not a capture");
  fs::create_directory(folder + "/" + CaptureFileName(kTime + 5, 1));  // a folder of that name
  EXPECT_EQ(
      Names(ListRecentCaptures(folder)),
      (std::vector<std::string>{"2026-12-18_03-40-12.346.png", "2026-12-18_03-40-12.345_10.png",
                                "2026-12-18_03-40-12.345_2.png", "2026-12-18_03-40-12.345.png",
                                "2026-12-18_03-39-12.345.png"}));
  EXPECT_TRUE(ListRecentCaptures(folder + "/missing").empty());
}

// Five captures of 100 bytes each, the newest first in the expectations.
TEST(RecentCaptures, PrunedToTheNewestByCountAndByBytes) {
  struct Case {
    TRecentLimits limits;
    size_t kept;
  } cases[] = {
      {{3, 1 << 20}, 3},  // the count decides
      {{50, 250}, 2},     // the bytes decide
      {{50, 500}, 5},     // everything fits
      {{50, 50}, 1},      // the newest stays whatever its size
      {{0, 1 << 20}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    TempDir dir;
    const std::string folder = dir.Path().string();
    std::vector<std::string> all;
    fs::create_directory(folder + "/.thumbnails");
    for (int i = 0; i < 5; ++i) {
      const std::string name = CaptureFileName(kTime - i * 1000);
      all.push_back(name);
      WriteFileBytes(folder + "/" + name, std::string(100, 'x'));
      WriteFileBytes(ThumbnailPath(folder + "/" + name), "thumb");
    }
    WriteFileBytes(folder + "/.thumbnails/" + CaptureFileName(kTime - 99000), "orphan");
    WriteFileBytes(folder + "/notes.txt", std::string(1000, 'y'));  // not a capture: stays
    PruneRecentCaptures(folder, c.limits);
    const std::vector<std::string> kept(all.begin(), all.begin() + c.kept);
    EXPECT_EQ(Names(ListRecentCaptures(folder)), kept);
    std::set<std::string> expected{"notes.txt", ".thumbnails"};
    for (const std::string& name : kept)
      expected.insert(name), expected.insert(".thumbnails/" + name);
    EXPECT_EQ(Listing(folder), expected);
  }
}

TEST(RecentCaptures, ThumbnailKeepsTheShapeWithinItsSide) {
  struct Case {
    int32_t w, h, tw, th;
  } cases[] = {
      {3840, 2160, 64, 36}, {100, 400, 16, 64}, {20, 10, 20, 10}, {5000, 1, 64, 1}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    const TThumbnailSize size = ThumbnailSize(c.w, c.h, 64);
    EXPECT_EQ(size.width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(size.height, c.th) << c.w << "x" << c.h;
  }
}

TEST(RecentCaptures, PathsUnderHomeShowAsTilde) {
  EXPECT_EQ(PathFromHome("/home/u/.local/state/t/a.png", "/home/u"), "~/.local/state/t/a.png");
  EXPECT_EQ(PathFromHome("/home/user2/a.png", "/home/u"), "/home/user2/a.png");
  EXPECT_EQ(PathFromHome("/x/a.png", ""), "/x/a.png");
  EXPECT_EQ(PathFromHome("/x/a.png", "/"), "/x/a.png");
}

TEST(RecentCaptures, SizesInKilobytesThenMegabytesToATenth) {
  EXPECT_EQ(FileSizeText(1), "1 KB");
  EXPECT_EQ(FileSizeText(1024 * 1023 + 1), "1024 KB");
  EXPECT_EQ(FileSizeText(1024 * 1024), "1.0 MB");
  EXPECT_EQ(FileSizeText(1024 * 1024 * 3 / 2), "1.5 MB");
}

// What the keeper writes is the PNG the project's writer makes of the capture, byte for byte,
// under the name it gave out, with a thumbnail of the picture's shape beside it.
TEST(CaptureKeeper, KeepsTheCaptureAsThePngWritersBytes) {
  TempDir dir;
  const std::string folder = dir.File("state/tolvane/captures");
  const TBitmap capture = PatternBitmap(300, 120);
  std::string path;
  {
    TCaptureKeeper keeper(folder);
    path = keeper.Keep(TBitmap(capture), kTime);
    keeper.WaitIdle();
    EXPECT_EQ(path, folder + "/2026-12-18_03-40-12.345.png");
    EXPECT_EQ(ReadFileBytes(path), EncodePng(capture));
    // The written picture comes back for the next capture's memory.
    EXPECT_TRUE(SamePixels(capture, keeper.TakeSpare()));
    EXPECT_TRUE(keeper.TakeSpare().Empty());
  }
  TBitmap thumbnail;
  LoadPngFromFile(ThumbnailPath(path), thumbnail);
  EXPECT_EQ(thumbnail.Width(), 64);
  EXPECT_EQ(thumbnail.Height(), 25);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"2026-12-18_03-40-12.345.png", ".thumbnails",
                                                    ".thumbnails/2026-12-18_03-40-12.345.png"}));
}

// Captures of one millisecond get the next counters; a name another copy of the program took is
// passed over, its file untouched.
TEST(CaptureKeeper, NamesOfOneMillisecondNeverClash) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  WriteFileBytes(folder + "/" + CaptureFileName(kTime + 1, 1), "another copy's");
  TCaptureKeeper keeper(folder);
  const TBitmap a = PatternBitmap(8, 8, 1), b = PatternBitmap(8, 8, 2), c = PatternBitmap(8, 8, 3);
  EXPECT_EQ(keeper.Keep(TBitmap(a), kTime), folder + "/2026-12-18_03-40-12.345.png");
  EXPECT_EQ(keeper.Keep(TBitmap(b), kTime), folder + "/2026-12-18_03-40-12.345_2.png");
  keeper.Keep(TBitmap(c), kTime + 1);
  keeper.WaitIdle();
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-12.345.png"), EncodePng(a));
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-12.345_2.png"), EncodePng(b));
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-12.346.png"), "another copy's");
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-12.346_2.png"), EncodePng(c));
}

// A capture held for the window's paint is not written before Release, WaitIdle or the keeper's
// end: a name another copy takes meanwhile moves it to the next counter, and the keeper says where
// it went.
TEST(CaptureKeeper, AHeldCaptureWaitsAndSaysWhereItWent) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> kept;
  const TBitmap a = PatternBitmap(8, 8, 1), b = PatternBitmap(8, 8, 2), c = PatternBitmap(8, 8, 3);
  {
    TCaptureKeeper keeper(folder, {}, {}, [&](const std::string& given, const std::string& as) {
      std::lock_guard lock(mutex);
      kept.emplace_back(given, as);
    });
    const std::string given = keeper.Keep(TBitmap(a), kTime, TCaptureKeeper::TStart::OnRelease);
    WriteFileBytes(given, "another copy's");
    keeper.Release();
    keeper.WaitIdle();
    keeper.Keep(TBitmap(b), kTime + 1000, TCaptureKeeper::TStart::OnRelease);
    WriteFileBytes(folder + "/" + CaptureFileName(kTime + 1000, 1), "another copy's");
    keeper.WaitIdle();
    // Held when the program ends: written all the same.
    keeper.Keep(TBitmap(c), kTime + 2000, TCaptureKeeper::TStart::OnRelease);
  }
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-12.345.png"), "another copy's");
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-12.345_2.png"), EncodePng(a));
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-13.345_2.png"), EncodePng(b));
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-18_03-40-14.345.png"), EncodePng(c));
  const std::string first = folder + "/2026-12-18_03-40-1";
  EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::string>>{
                      {first + "2.345.png", first + "2.345_2.png"},
                      {first + "3.345.png", first + "3.345_2.png"},
                      {first + "4.345.png", first + "4.345.png"}}));
}

// The keeper prunes as it writes; and whatever is handed over before it goes is written, as when
// the program ends right after a capture.
TEST(CaptureKeeper, EndingWritesWhatWasHandedOverAndPrunes) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  std::vector<TBitmap> captures;
  {
    TCaptureKeeper keeper(folder, {3, 1 << 30});
    for (int i = 0; i < 5; ++i) {
      captures.push_back(PatternBitmap(40, 30, uint32_t(i + 1)));
      keeper.Keep(TBitmap(captures.back()), kTime + i * 1000);
    }
  }
  const std::vector<TRecentCapture> kept = ListRecentCaptures(folder);
  ASSERT_EQ(kept.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadFileBytes(kept[i].path), EncodePng(captures[4 - i]));
}

// A folder that cannot be made, or a disk that is full: one line each, naming the file, and
// nothing half-written left behind.
TEST(CaptureKeeper, AFolderThatCannotBeWrittenCostsALine) {
  TempDir dir;
  WriteFileBytes(dir.File("file"), "a file where a folder would go");
  Reports reports;
  {
    TCaptureKeeper keeper(dir.File("file/captures"), {}, reports.Sink());
    EXPECT_FALSE(keeper.Keep(PatternBitmap(8, 8), kTime).empty());
    keeper.WaitIdle();
    EXPECT_FALSE(keeper.TakeSpare().Empty());  // the capture itself stays with the program
  }
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find(dir.File("file/captures/2026-12-18_03-40-12.345.png")),
            std::string::npos)
      << reports.lines[0];
  EXPECT_NE(reports.lines[0].find(std::strerror(ENOTDIR)), std::string::npos) << reports.lines[0];

  fs::create_directory(dir.File("full"));
  if (::mount("tmpfs", dir.File("full").c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{dir.File("full")};
  {
    TCaptureKeeper keeper(dir.File("full"), {}, reports.Sink());
    keeper.Keep(PatternBitmap(400, 400), kTime);  // far more than 64 KB of PNG
  }
  ASSERT_EQ(reports.lines.size(), 2u);
  EXPECT_NE(reports.lines[1].find(std::strerror(ENOSPC)), std::string::npos) << reports.lines[1];
  EXPECT_EQ(Listing(dir.File("full")), std::set<std::string>{});
}

TEST(CaptureKeeper, WithoutAFolderNothingIsKept) {
  TCaptureKeeper keeper("");
  EXPECT_EQ(keeper.Keep(PatternBitmap(8, 8), kTime), "");
  keeper.WaitIdle();
}

}  // namespace
