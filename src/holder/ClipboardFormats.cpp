// SPDX-License-Identifier: GPL-3.0-or-later
#include "holder/ClipboardFormats.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {

// Bounds that no picture of the program reaches; a stream past them is not ours.
constexpr size_t kMaxMimeType = 255;
constexpr size_t kMaxFormatBytes = size_t(1) << 30;

bool IsImageType(const std::string& type) {
  return type.rfind("image/", 0) == 0;
}

}  // namespace

std::vector<std::string> FormatsWorthKeeping(const std::vector<std::string>& offered) {
  std::vector<std::string> kept;
  for (const char* first : {"image/png", "image/bmp", "image/jpeg"})
    if (std::find(offered.begin(), offered.end(), first) != offered.end()) kept.push_back(first);
  for (const std::string& type : offered)
    if (IsImageType(type) && std::find(kept.begin(), kept.end(), type) == kept.end())
      kept.push_back(type);
  return kept;
}

std::string EncodeClipboardFormats(const std::vector<TClipboardFormat>& formats) {
  std::string stream;
  for (const TClipboardFormat& format : formats) {
    stream += format.mimeType + '\n' + std::to_string(format.bytes.size()) + '\n';
    stream += format.bytes;
  }
  return stream;
}

bool ReadClipboardFormats(int fd, std::vector<TClipboardFormat>& formats) {
  std::string stream;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    stream.append(buffer, size_t(got));
  }
  formats.clear();
  size_t at = 0;
  while (at < stream.size()) {
    const size_t typeEnd = stream.find('\n', at);
    if (typeEnd == std::string::npos || typeEnd == at || typeEnd - at > kMaxMimeType) return false;
    const size_t lengthEnd = stream.find('\n', typeEnd + 1);
    if (lengthEnd == std::string::npos) return false;
    size_t length = 0;
    const char* first = stream.data() + typeEnd + 1;
    const char* last = stream.data() + lengthEnd;
    const auto [end, error] = std::from_chars(first, last, length);
    if (error != std::errc() || end != last || first == last || length > kMaxFormatBytes ||
        length > stream.size() - lengthEnd - 1)
      return false;
    formats.push_back({stream.substr(at, typeEnd - at), stream.substr(lengthEnd + 1, length)});
    at = lengthEnd + 1 + length;
  }
  return true;
}
