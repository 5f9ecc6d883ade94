// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileNamePattern.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/SysUtils.h"

namespace {

// The longest name a folder entry may have on the usual file systems.
constexpr size_t kMaxNameBytes = 255;

bool PlainName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxNameBytes && name[0] != '.' &&
         std::none_of(name.begin(), name.end(), [](char c) {
           const auto u = static_cast<unsigned char>(c);
           return c == '/' || u < 0x20 || u == 0x7F;
         });
}

}  // namespace

std::string ExpandFileNamePattern(const std::string& pattern, const std::tm& time) {
  std::string name;
  // strftime says 0 both for an empty result and for one too long for the buffer; a name longer
  // than a folder entry can hold is refused either way.
  if (!pattern.empty()) {
    char buffer[4 * kMaxNameBytes];
    name.assign(buffer, std::strftime(buffer, sizeof buffer, pattern.c_str(), &time));
  }
  if (!PlainName(name)) throw Exception(Msg::UnsafeFileName, {pattern});
  return name;
}

std::string NumberedFileName(const std::string& path, int number) {
  if (number <= 1) return path;
  const std::string extension = ExtractFileExt(path);
  return path.substr(0, path.size() - extension.size()) + "_" + std::to_string(number) + extension;
}
