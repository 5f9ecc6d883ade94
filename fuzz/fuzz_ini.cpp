// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader and writer on arbitrary file content: every section and key the file
// lists must read back, and a write into a copy must read back as written while leaving every
// other setting as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzFiles.h"
#include "core/Exceptions.h"
#include "files/IniFiles.h"

namespace {

// No value can hold a NUL (such lines are ignored), so this default can never be a value.
const std::string kAbsent("\x01\0absent", 8);

// Enough to reach into big files without making every run quadratic.
constexpr size_t kMaxSections = 8;
constexpr size_t kMaxKeys = 16;

bool SameAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool HasLineBreakOrNul(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

struct Setting {
  std::string section, key, value;
};

// The first sections and their first keys, with their values, as the reader sees them.
std::vector<Setting> ReadSettings(const TIniFile& ini) {
  std::vector<Setting> settings;
  std::vector<std::string> sections = ini.ReadSections();
  if (sections.size() > kMaxSections) sections.resize(kMaxSections);
  for (const std::string& section : sections) {
    std::vector<std::string> keys = ini.ReadSection(section);
    if (keys.size() > kMaxKeys) keys.resize(kMaxKeys);
    for (const std::string& key : keys) {
      std::string value = ini.ReadString(section, key, kAbsent);
      // A key the file lists is there, whatever the letter case it is asked with.
      FUZZ_CHECK(value != kAbsent);
      FUZZ_CHECK(value.size() <= TIniFile::kMaxValueBytes);
      FUZZ_CHECK(value.find('\0') == std::string::npos);
      ini.ReadInteger(section, key, -7);
      settings.push_back({section, key, std::move(value)});
    }
  }
  return settings;
}

// Names and a value for the write. The fuzzer controls them through the file's last line when
// it reads "section<US>key<US>value" (US = byte 1F); otherwise they come from the file itself.
Setting PickWrite(const std::string& text, const std::vector<Setting>& settings) {
  const size_t lineStart = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
  const std::string last = text.substr(lineStart);
  const size_t a = last.find('\x1F');
  const size_t b = a == std::string::npos ? a : last.find('\x1F', a + 1);
  if (b != std::string::npos)
    return {last.substr(0, a), last.substr(a + 1, b - a - 1), last.substr(b + 1, 1024)};
  if (!settings.empty()) {
    const Setting& s = settings[text.size() % settings.size()];
    return {s.section, text.size() % 2 ? s.key : "New" + s.key, " written \"value\""};
  }
  return {"Fuzz", "Key", "'quoted'"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchPath("settings.ini");
  static const std::string copy = fuzz::ScratchPath("copy.ini");
  fuzz::WriteScratch(path, data, size);
  const TIniFile ini(path);
  const std::vector<Setting> before = ReadSettings(ini);
  const std::vector<std::string> sectionsBefore = ini.ReadSections();

  const std::string text(reinterpret_cast<const char*>(data), size);
  const Setting w = PickWrite(text, before);
  fuzz::WriteScratch(copy, data, size);
  TIniFile out(copy);
  const std::string section = Trim(w.section), key = Trim(w.key);
  const bool storable = !section.empty() && !HasLineBreakOrNul(section) && !key.empty() &&
                        !HasLineBreakOrNul(key) && key.find('=') == std::string::npos &&
                        key[0] != ';' && key[0] != '[' && !HasLineBreakOrNul(w.value);
  try {
    out.WriteString(w.section, w.key, w.value);
  } catch (const EIniFileException& e) {
    FUZZ_CHECK(e.Message() == "Unable to write to " + copy);
    // Refused: only for names or values that cannot be stored, and the file stays as it was.
    FUZZ_CHECK(!storable);
    FUZZ_CHECK(fuzz::ReadScratch(copy) == text);
    return 0;
  }
  FUZZ_CHECK(storable);
  FUZZ_CHECK(out.ReadString(w.section, w.key, kAbsent) == w.value);

  // Every other setting reads as before; the section list gains the section at most.
  for (const Setting& s : before) {
    if (SameAscii(s.section, section) && SameAscii(s.key, key)) continue;
    FUZZ_CHECK(out.ReadString(s.section, s.key, kAbsent) == s.value);
  }
  std::vector<std::string> sectionsAfter = out.ReadSections();
  if (sectionsAfter != sectionsBefore) {
    FUZZ_CHECK(sectionsAfter.size() == sectionsBefore.size() + 1);
    FUZZ_CHECK(sectionsAfter.back() == section);
    sectionsAfter.pop_back();
    FUZZ_CHECK(sectionsAfter == sectionsBefore);
  }

  // Integers too, in a key of their own beside the first.
  const int32_t number = int32_t(size * 2654435761u);
  out.WriteInteger(section, key + "#", number);
  FUZZ_CHECK(out.ReadInteger(section, key + "#", number ^ 1) == number);
  FUZZ_CHECK(out.ReadString(w.section, w.key, kAbsent) == w.value);
  return 0;
}
