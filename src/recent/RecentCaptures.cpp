// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/RecentCaptures.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <set>

#include "codecs/PngCodec.h"
#include "core/MessageTexts.h"
#include "core/NumberText.h"

namespace {

// Its name doesn't parse as a capture's, so ListRecentCaptures passes over the folder although it
// lies among the captures.
constexpr const char* kThumbnailFolder = ".thumbnails";

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// The names in a folder, "." and ".." left out; none when it cannot be read.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  Dir dir(::opendir(folder.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// Sorts the later time first. Within one millisecond the higher counter comes first, since
// counters are handed out upwards. PruneRecentCaptures relies on this order to find the newest
// capture at index 0.
bool Newer(const TRecentCapture& a, const TRecentCapture& b) {
  if (a.name.unixMs != b.name.unixMs) return a.name.unixMs > b.name.unixMs;
  return a.name.counter > b.name.counter;
}

// Reads exactly `digits` decimal digits at text[at], moving at past them.
bool ReadNumber(const std::string& text, size_t& at, int digits, int& value) {
  value = 0;
  for (int i = 0; i < digits; ++i, ++at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

bool ReadChar(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string CaptureFileName(int64_t unixMs, int counter) {
  // Division rounds towards zero, so times before 1970 are shifted to round down instead, which
  // keeps ms within 0 to 999. For -1 this gives second -1 and ms 999, the name
  // 1969-12-31_23-59-59.999.png.
  const time_t seconds = time_t(unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
  const int ms = int(unixMs - int64_t(seconds) * 1000);
  tm utc{};
  ::gmtime_r(&seconds, &utc);
  char name[64];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d.%03d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
  std::string text = name;
  if (counter > 1) text += "_" + std::to_string(counter);
  return text + ".png";
}

std::optional<TCaptureName> ParseCaptureFileName(const std::string& name) {
  size_t at = 0;
  int year, month, day, hour, minute, second, ms;
  if (!(ReadNumber(name, at, 4, year) && ReadChar(name, at, '-') &&
        ReadNumber(name, at, 2, month) && ReadChar(name, at, '-') && ReadNumber(name, at, 2, day) &&
        ReadChar(name, at, '_') && ReadNumber(name, at, 2, hour) && ReadChar(name, at, '-') &&
        ReadNumber(name, at, 2, minute) && ReadChar(name, at, '-') &&
        ReadNumber(name, at, 2, second) && ReadChar(name, at, '.') && ReadNumber(name, at, 3, ms)))
    return std::nullopt;
  TCaptureName parsed;
  // Counter 1 is written without a suffix, so "_1" is refused below along with "_0" and "_02".
  if (ReadChar(name, at, '_')) {
    // 2 and up, without leading zeros: one name for each counter.
    if (at >= name.size() || name[at] < '1' || name[at] > '9') return std::nullopt;
    int64_t counter = 0;
    // Stops once the value reaches a million, so a long run of digits cannot overflow; the check
    // after the loop then refuses it.
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && counter < 1000000)
      counter = counter * 10 + (name[at++] - '0');
    if (counter < 2 || counter >= 1000000) return std::nullopt;
    parsed.counter = int(counter);
  }
  // Compares all that is left of the name, so "….png.tmp" or a suffix in capitals is not a
  // capture.
  if (name.compare(at, std::string::npos, ".png") != 0) return std::nullopt;
  tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  // Reads the fields as UTC whatever the local zone, and carries days or hours out of range over
  // instead of failing: 2026-02-31 becomes 2026-03-03. The name built again from the result then
  // differs from the one given.
  const time_t seconds = ::timegm(&utc);
  parsed.unixMs = int64_t(seconds) * 1000 + ms;
  // Only the name this time gives back: no 31 February, no 25 o'clock.
  if (CaptureFileName(parsed.unixMs, parsed.counter) != name) return std::nullopt;
  return parsed;
}

std::vector<TRecentCapture> ListRecentCaptures(const std::string& folder) {
  std::vector<TRecentCapture> captures;
  for (const std::string& name : NamesIn(folder)) {
    const std::optional<TCaptureName> parsed = ParseCaptureFileName(name);
    if (!parsed) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat does not follow links, so a symbolic link or a folder with a capture's name is left
    // out, and pruning neither counts nor removes it. A file that vanished since the folder was
    // read is skipped as well.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    captures.push_back({path, *parsed, uint64_t(st.st_size)});
  }
  std::sort(captures.begin(), captures.end(), Newer);
  return captures;
}

// Walks from the newest capture to the oldest and keeps an unbroken run of them, then clears the
// thumbnails by the names kept. Results of unlink are not checked: a capture that could not be
// removed is listed again, and tried again, on the next call.
void PruneRecentCaptures(const std::string& folder, const TRecentLimits& limits) {
  const std::vector<TRecentCapture> captures = ListRecentCaptures(folder);
  std::set<std::string> kept;
  uint64_t bytes = 0;
  for (size_t i = 0; i < captures.size(); ++i) {
    const TRecentCapture& capture = captures[i];
    const bool fits = i < limits.count && bytes + capture.bytes <= limits.bytes;
    // kept.size() == i holds only while every newer capture was kept, so the first that does not
    // fit ends the run. With a limit of 100 bytes and sizes 60, 50 and 10, the second would make
    // 110 and goes; the third would fit at 70 but goes too, being older. Index 0 stays even with a
    // count of 0.
    if (i == 0 || (fits && kept.size() == i)) {
      kept.insert(FileName(capture.path));
      bytes += capture.bytes;
    } else {
      ::unlink(capture.path.c_str());
    }
  }
  const std::string thumbnails = folder + "/" + kThumbnailFolder;
  for (const std::string& name : NamesIn(thumbnails))
    if (!kept.count(name)) ::unlink((thumbnails + "/" + name).c_str());
}

// The thumbnail has the same file name as its capture, which is how pruning matches the two.
// "a/b.png" gives "a/.thumbnails/b.png"; a bare "b.png" is taken to lie in the current folder.
std::string ThumbnailPath(const std::string& capturePath) {
  return FolderOf(capturePath) + "/" + kThumbnailFolder + "/" + FileName(capturePath);
}

bool LoadThumbnail(const std::string& capturePath, TBitmap& out) {
  try {
    LoadPngFromFile(ThumbnailPath(capturePath), out, PictureUse::kPreview);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Scales the longer side to size and the other in proportion, rounded down: 1920 x 1080 within 64
// gives 64 x 36. A picture that already fits is not enlarged. The product is taken in 64 bits so
// that large sides cannot overflow, and a very flat picture, such as 5000 x 20, still gets one
// pixel of height.
TThumbnailSize ThumbnailSize(int32_t width, int32_t height, int32_t size) {
  if (width <= 0 || height <= 0) return {1, 1};
  if (width <= size && height <= size) return {width, height};
  if (width >= height) return {size, std::max<int32_t>(1, int32_t(int64_t(height) * size / width))};
  return {std::max<int32_t>(1, int32_t(int64_t(width) * size / height)), size};
}

std::string PathFromHome(const std::string& path, const std::string& home) {
  if (home.empty() || home == "/" || path.compare(0, home.size(), home) != 0) return path;
  // The match must end at a folder boundary: with the home "/home/a", the path "/home/ab/x.png"
  // stays whole. The home folder itself becomes "~".
  if (path.size() > home.size() && path[home.size()] != '/') return path;
  return "~" + path.substr(home.size());
}

std::string FileSizeText(uint64_t bytes) {
  constexpr uint64_t kKilobyte = 1024, kMegabyte = kKilobyte * 1024;
  // Kilobytes are rounded up, so a file of one byte shows as 1 and only an empty one as 0.
  if (bytes < kMegabyte)
    return MessageText(Msg::SizeKilobytes, {std::to_string((bytes + kKilobyte - 1) / kKilobyte)});
  // Rounds to the nearest tenth in whole numbers: 1572864 bytes give 15 tenths, shown as 1 and 5
  // around the separator.
  const uint64_t tenths = (bytes * 10 + kMegabyte / 2) / kMegabyte;
  return MessageText(Msg::SizeMegabytes,
                     {std::to_string(tenths / 10) + FormatSettings.DecimalSeparator +
                      std::to_string(tenths % 10)});
}

// Unlike the file name, which is in UTC, the entry shows local time, without the milliseconds or
// the counter.
std::string RecentCaptureText(const TRecentCapture& capture) {
  const time_t seconds = time_t(capture.name.unixMs / 1000);
  tm local{};
  ::localtime_r(&seconds, &local);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  return MessageText(Msg::RecentCaptureEntry, {time, FileSizeText(capture.bytes)});
}
