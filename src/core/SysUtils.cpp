/*
 * Splits paths into folder, name and extension by looking at the text alone, and lower-cases UTF-8
 * text. The path functions share two helpers, one finding where the name begins and one finding
 * the extension's dot. Both cut at a single position, so folder plus name always gives back the
 * whole path.
 */
#include "core/SysUtils.h"

namespace {

size_t NameStart(const std::string& fileName) {
  size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

size_t ExtensionStart(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  // A dot before the name belongs to a folder: "a.b/c" has no extension. A name's leading dot does
  // count, so ".profile" is all extension.
  if (dot == std::string::npos || dot < NameStart(fileName)) return std::string::npos;
  return dot;
}

}  // namespace

std::string ExtractFileExt(const std::string& fileName) {
  size_t dot = ExtensionStart(fileName);
  return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string ExtractFileName(const std::string& fileName) {
  return fileName.substr(NameStart(fileName));
}

std::string ExtractFilePath(const std::string& fileName) {
  return fileName.substr(0, NameStart(fileName));
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  size_t dot = ExtensionStart(fileName);
  return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + extension;
}

std::string AnsiLowerCase(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = char(c + 32);
    } else if ((c == 0xD0) && i + 1 < out.size()) {
      // Cyrillic capitals in UTF-8: U+0400..U+040F (D0 80..8F) and U+0410..U+042F (D0 90..AF).
      auto d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x90 && d <= 0x9F) {
        out[i + 1] = char(d + 0x20);  // А..П -> а..п
      } else if (d >= 0xA0 && d <= 0xAF) {
        // This half of the alphabet crosses to the next lead byte: D0 A0 becomes D1 80. Both forms
        // take two bytes, so the text can be changed in place.
        out[i] = char(0xD1);  // Р..Я -> р..я
        out[i + 1] = char(d - 0x20);
      } else if (d >= 0x80 && d <= 0x8F) {
        out[i] = char(0xD1);  // Ѐ..Џ -> ѐ..џ
        out[i + 1] = char(d + 0x10);
      }
      // Steps over the second byte of the pair, changed or not.
      ++i;
    }
  }
  return out;
}
