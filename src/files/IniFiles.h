#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A settings file read and written with the rules of the Windows profile functions.
//
// Reading:
// - Lines end with CR LF, LF or CR alone (any run of CR and LF ends a line), so files from every
//   system read alike. Blanks (space, tab, VT, FF) around section names, keys and values are
//   dropped. A UTF-8 byte-order mark at the start is skipped.
// - "[name]" opens a section (the name runs to the last "]" of the line); "key=value" is an
//   entry (the key runs to the first "="); a line whose first non-blank is ";" is a comment.
//   Lines holding a NUL byte, and other lines, are ignored.
// - Section and key names match whatever their ASCII letter case; other bytes (UTF-8 text)
//   compare as they stand. Only the first section of a name counts, and in it the first entry of
//   a key.
// - A value wrapped in a matching pair of double or single quotes loses them. Values are cut to
//   kMaxValueBytes, never in the middle of a UTF-8 sequence.
// - A missing file, section or key gives the default; so does a file that cannot be read or is
//   larger than kMaxFileBytes. A present key with an empty value gives empty text.
//
// Writing replaces the value of the key in place, or adds "key=value" after the last entry of its
// section (or right after the section line), or appends a new section at the end of the file,
// creating the file when needed. Every other byte of the file stays as it was. A new line takes the
// file's line-end style (that of its first line end: CR LF, LF or CR); a file without any line end
// gets "\n".
// A value that would not read back as written (blanks at either end, or wrapped in quotes) is
// written in double quotes. The file is saved by WriteFileReplacing's policy (links followed, the
// file's rights kept, never half a file). Every failure raises EIniFileException "Unable to write
// to <path>" and leaves the file as it was: a folder or file without write permission, an existing
// file that cannot be read or is larger than kMaxFileBytes (rewriting it would lose its content), a
// result larger than kMaxFileBytes, and names or values that cannot be stored on one line (CR, LF
// or NUL in them, an empty or blank name, a key with "=" or starting with ";" or "[").
//
// WriteValues writes several values the same way in one replacement of the file: a reader, or
// another program writing the same file at the same moment, sees the file as it was before or
// after all of them, never with some; a failure writes none.
//
// Every call reads the file anew, as the profile functions do, so one object may be kept briefly
// and still see changes made by others between calls.
struct TIniValue {
  std::string section, key, value;
};

class TIniFile {
 public:
  static constexpr size_t kMaxFileBytes = size_t(16) << 20;
  static constexpr size_t kMaxValueBytes = 2047;

  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // The value as text, then: longer than 2 characters and starting with "0x" or "0X" is
  // hexadecimal after that prefix; otherwise TryStrToInt's rule. Anything else gives def.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // The key names of the first section of that name, in file order, duplicates included.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // Every section name in file order, duplicates included.
  std::vector<std::string> ReadSections() const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Decimal, with "-" for negative values.
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteValues(const std::vector<TIniValue>& values);

  // Whether the file is there but larger than kMaxFileBytes: it then reads as missing and is
  // never rewritten.
  bool TooLarge() const;

 private:
  std::string fileName_;
};
