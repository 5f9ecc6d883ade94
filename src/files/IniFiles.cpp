#include "files/IniFiles.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "files/FileRead.h"
#include "files/FileWrite.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

struct Line {
  enum Kind { kOther, kSection, kEntry };
  size_t end = 0;   // end of the line's bytes, before its line end
  size_t next = 0;  // just past its line end; equals end when the file ends without one
  Kind kind = kOther;
  std::string_view name;  // section name or key, blanks dropped
  size_t valueBegin = 0;  // the value, blanks dropped, quotes kept
  size_t valueEnd = 0;
  bool Terminated() const { return next > end; }
};

void Classify(std::string_view text, size_t begin, Line& line) {
  std::string_view raw = text.substr(begin, line.end - begin);
  std::string_view content = Trim(raw);
  if (content.empty() || content[0] == ';') return;
  // A NUL cannot be part of any name or value a caller can ask for: the line is damaged.
  if (content.find('\0') != std::string_view::npos) return;
  const size_t contentBegin = size_t(content.data() - text.data());
  if (content[0] == '[') {
    size_t close = content.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = Line::kSection;
      line.name = Trim(content.substr(1, close - 1));
      return;
    }
  }
  size_t eq = content.find('=');
  if (eq == std::string_view::npos) return;
  line.kind = Line::kEntry;
  line.name = Trim(content.substr(0, eq));
  size_t vb = contentBegin + eq + 1;
  const size_t ve = contentBegin + content.size();
  while (vb < ve && IsBlank(text[vb])) ++vb;
  line.valueBegin = vb;
  line.valueEnd = ve;
}

// A line ends at CR LF, CR or LF. Files from any system read alike, and a run of line ends only
// adds empty lines, which count for nothing: any run of CR and LF ends a line, as the profile
// functions have it. A line's own end is kept apart so that a new line goes right after it.
size_t LineEndLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Calls visit(line) for each line in order until it returns false. One pass, linear in the text.
template <class Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (pos < text.size()) {
    Line line;
    line.end = std::min(text.find_first_of("\r\n", pos), text.size());
    line.next = line.end + LineEndLength(text, line.end);
    Classify(text, pos, line);
    if (!visit(line)) return;
    pos = line.next;
  }
}

// Where a key sits in the first section of its name, and where a new entry would go.
struct Place {
  bool sectionFound = false;
  std::optional<Line> entry;
  size_t insertAt = 0;           // after the section's last entry line, or after the section line
  bool insertTerminated = true;  // whether the line before insertAt has its line end
};

Place Locate(std::string_view text, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  ForEachLine(text, [&](const Line& line) {
    if (line.kind == Line::kSection) {
      if (inSection) return false;  // only the first section of the name counts
      if (SameName(line.name, section)) {
        inSection = place.sectionFound = true;
        place.insertAt = line.next;
        place.insertTerminated = line.Terminated();
      }
      return true;
    }
    if (!inSection || line.kind != Line::kEntry) return true;
    place.insertAt = line.next;
    place.insertTerminated = line.Terminated();
    if (SameName(line.name, key)) {
      place.entry = line;
      return false;
    }
    return true;
  });
  return place;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// At most kMaxValueBytes, cut before a UTF-8 sequence that would not fit whole. Text that is not
// UTF-8 there is cut at the limit.
std::string_view CutValue(std::string_view v) {
  constexpr size_t limit = TIniFile::kMaxValueBytes;
  if (v.size() <= limit) return v;
  size_t cut = limit;
  while (cut > limit - 3 && IsContinuation(v[cut])) --cut;
  if (IsContinuation(v[cut])) cut = limit;
  return v.substr(0, cut);
}

// The file's bytes for reading; empty when it is missing, not a regular file, unreadable or too
// large.
std::string LoadForReading(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text, TIniFile::kMaxFileBytes)) text.clear();
  return text;
}

// The file's own line end, that of its first line; "\n" for a file without any.
std::string LineEndOf(std::string_view text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\n";
  return std::string(text.substr(at, LineEndLength(text, at)));
}

bool EndsWithLineEnd(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool StorableSection(std::string_view name) {
  return !name.empty() && !HasLineBreakOrNul(name);
}

bool StorableKey(std::string_view name) {
  return !name.empty() && !HasLineBreakOrNul(name) && name.find('=') == std::string_view::npos &&
         name.front() != ';' && name.front() != '[';
}

// The value as it goes into the file: in double quotes when reading would otherwise change it.
std::string Encode(const std::string& value) {
  bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                  Unquote(value).size() != value.size());
  return quote ? '"' + value + '"' : value;
}

std::string WithEntry(const std::string& text, std::string_view section, std::string_view key,
                      const std::string& encoded) {
  Place place = Locate(text, section, key);
  if (place.entry) {
    return text.substr(0, place.entry->valueBegin) + encoded + text.substr(place.entry->valueEnd);
  }
  const std::string eol = LineEndOf(text);
  std::string entry = std::string(key) + "=" + encoded + eol;
  if (place.sectionFound) {
    if (!place.insertTerminated) entry = eol + entry;
    return text.substr(0, place.insertAt) + entry + text.substr(place.insertAt);
  }
  std::string out = text;
  if (!out.empty() && out != kUtf8Bom && !EndsWithLineEnd(out)) out += eol;
  out += "[" + std::string(section) + "]" + eol + entry;
  return out;
}

std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key) {
  std::string text = LoadForReading(path);
  if (text.empty()) return std::nullopt;
  Place place = Locate(text, Trim(section), Trim(key));
  if (!place.entry) return std::nullopt;
  std::string_view value(text.data() + place.entry->valueBegin,
                         place.entry->valueEnd - place.entry->valueBegin);
  return std::string(CutValue(Unquote(value)));
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  return ReadValue(fileName_, section, key).value_or(def);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t def) const {
  std::optional<std::string> text = ReadValue(fileName_, section, key);
  if (!text) return def;
  if (text->size() > 2 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X'))
    *text = "$" + text->substr(2);
  return TryStrToInt(*text).value_or(def);
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  std::string text = LoadForReading(fileName_);
  const std::string_view wanted = Trim(section);
  bool inSection = false;
  ForEachLine(text, [&](const Line& line) {
    if (line.kind == Line::kSection) {
      if (inSection) return false;
      inSection = SameName(line.name, wanted);
    } else if (inSection && line.kind == Line::kEntry) {
      keys.emplace_back(line.name);
    }
    return true;
  });
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> sections;
  std::string text = LoadForReading(fileName_);
  ForEachLine(text, [&](const Line& line) {
    if (line.kind == Line::kSection) sections.emplace_back(line.name);
    return true;
  });
  return sections;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  WriteValues({{section, key, value}});
}

void TIniFile::WriteValues(const std::vector<TIniValue>& values) {
  const EIniFileException failure("Unable to write to " + fileName_);
  for (const TIniValue& v : values)
    if (!StorableSection(Trim(v.section)) || !StorableKey(Trim(v.key)) ||
        HasLineBreakOrNul(v.value))
      throw failure;

  // Never rewrite a file whose content could not be kept. Where a link leads and whether the file
  // may be written is for the saving policy to decide.
  std::string text;
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) == 0) {
    if (!ReadWholeFile(fileName_, text, kMaxFileBytes)) throw failure;
  } else if (errno != ENOENT) {
    throw failure;
  }

  for (const TIniValue& v : values) {
    text = WithEntry(text, Trim(v.section), Trim(v.key), Encode(v.value));
    if (text.size() > kMaxFileBytes) throw failure;
  }
  if (!WriteFileReplacing(fileName_, text)) throw failure;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

bool TIniFile::TooLarge() const {
  struct stat st {};
  return ::stat(fileName_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         size_t(st.st_size) > kMaxFileBytes;
}
