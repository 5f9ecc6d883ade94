#include "codecs/MemoryBudget.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/Exceptions.h"
#include "core/Graphics.h"
#include "files/FileRead.h"

namespace {

std::function<uint64_t()>& Source() {
  static std::function<uint64_t()> source;
  return source;
}

// MemAvailable in bytes, or 0 when /proc/meminfo does not say.
uint64_t ReadMemAvailable() {
  std::string text;
  if (!ReadWholeFile("/proc/meminfo", text, 1 << 16)) return 0;
  constexpr std::string_view kKey = "\nMemAvailable:";
  const size_t at = text.find(kKey);
  if (at == std::string::npos) return 0;
  size_t i = at + kKey.size();
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t kib = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (kib > (UINT64_MAX >> 10) / 10) return 0;
    kib = kib * 10 + uint64_t(text[i] - '0');
  }
  return kib << 10;  // the file counts kB of 1024 bytes
}

// Bytes as the user reads them, to a tenth of a GB (2^30 bytes) or a whole MB (2^20 bytes). Without
// printf: the locale must not turn the point into a comma here and not there.
std::string SizeText(uint64_t bytes, bool roundUp) {
  const uint64_t unit = bytes >= (uint64_t(1) << 30) ? uint64_t(1) << 30 : uint64_t(1) << 20;
  const uint64_t step = unit == (uint64_t(1) << 30) ? unit / 10 : unit;
  const uint64_t steps = roundUp ? (bytes + step - 1) / step : bytes / step;
  if (unit == step) return std::to_string(steps) + " MB";
  return std::to_string(steps / 10) + "." + std::to_string(steps % 10) + " GB";
}

}  // namespace

uint64_t PictureBytes(int64_t width, int64_t height) {
  return uint64_t(TBitmap::StrideFor(int32_t(width))) * uint64_t(height);
}

uint64_t AvailableMemory() {
  if (Source()) return Source()();
  const uint64_t available = ReadMemAvailable();
  return available ? available : kMemoryCap;
}

void SetAvailableMemorySource(std::function<uint64_t()> source) {
  Source() = std::move(source);
}

uint64_t MemoryBudget() {
  return std::min(AvailableMemory(), kMemoryCap);
}

void RequirePictureMemory(int64_t width, int64_t height, PictureUse use) {
  const bool preview = use == PictureUse::kPreview;
  const std::string opening =
      preview ? "The picture is too large to preview: " : "The picture is too large to open: ";
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (!PictureSizeAllowed(width, height)) throw EOutOfResources(opening + size);
  const uint64_t need = PictureBytes(width, height) * (preview ? 1 : kWorkingPictureCopies);
  const uint64_t budget = preview ? kPreviewMaxBytes : MemoryBudget();
  if (need <= budget) return;
  // The need rounded up and the budget down, so that the two never read as equal.
  throw EOutOfResources(opening + size + " need " + SizeText(need, true) + " of memory, but only " +
                        SizeText(budget, false) + " are available");
}
