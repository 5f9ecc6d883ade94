/*
 * Converts integers, floating point numbers and colours to text and back. The Try functions do the
 * parsing and return empty on failure; StrToInt and StrToFloat wrap them and raise EConvertError
 * instead. FloatToStr and TryStrToFloat share FormatSettings.DecimalSeparator, so a fraction
 * written under one separator does not read back under another.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Exceptions.h"

TFormatSettings FormatSettings;

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

std::optional<int32_t> TryStrToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses empty text and a sign or prefix with no digits after it, such as "-" or "0x".
  if (i >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * uint64_t(base) + uint64_t(digit);
    // Checked at each digit, so value is below 2^32 before the next multiplication by at most 16
    // and cannot overflow 64 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal fills the 32 bits as they stand: $FFFFFFFF is -1.
    auto bits = static_cast<int32_t>(static_cast<uint32_t>(value));
    // Negated as unsigned, since $80000000 has no positive counterpart in int32_t. "-$1" becomes
    // $FFFFFFFF, which is -1.
    return negative ? int32_t(0u - uint32_t(bits)) : bits;
  }
  if (negative) {
    // The negative range reaches one further than the positive, so -2147483648 converts; the
    // negation is done in 64 bits to hold it.
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t StrToInt(const std::string& text) {
  if (auto v = TryStrToInt(text)) return *v;
  throw EConvertError("'" + text + "' is not a valid integer value");
}

std::string FloatToStr(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // 15 significant digits, then the general format: fixed notation while the decimal exponent
  // lies between -4 and 15, scientific otherwise.
  char buf[64];
  // One digit before the point and 14 after it make the 15. The exponent is read after this
  // rounding, so 9.9999999999999999 yields the digit "1" and exponent 1.
  std::snprintf(buf, sizeof buf, "%.14Le", value);
  std::string s = buf;
  size_t e = s.find('e');
  int exponent = std::stoi(s.substr(e + 1));
  std::string digits;
  bool negative = s[0] == '-';
  // Collecting only digits skips whatever decimal point the C library wrote.
  for (size_t k = negative ? 1 : 0; k < e; ++k)
    if (s[k] >= '0' && s[k] <= '9') digits += s[k];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int point = exponent + 1;  // digits before the decimal separator
  std::string out = negative ? "-" : "";
  const char sep = FormatSettings.DecimalSeparator;
  // 0.0001 has exponent -4 and point -3 and stays fixed; 0.00001 has point -4 and becomes 1E-5.
  if (point > 15 || point < -3) {
    out += digits[0];
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
  }
  if (point <= 0) {
    out += '0';
    out += sep;
    // For 0.05 the digits are "5" and point is -1, so one zero goes between the separator and the
    // digits.
    out += std::string(size_t(-point), '0') + digits;
  } else if (size_t(point) >= digits.size()) {
    // For 1200 the digits are "12" and point is 4, so the two zeros stripped above are put back.
    out += digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, size_t(point)) + sep + digits.substr(size_t(point));
  }
  return out;
}

std::optional<long double> TryStrToFloat(const std::string& text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  size_t e = text.find_last_not_of(" \t");
  std::string s = text.substr(b, e - b + 1);
  // Only the locale's separator counts as the decimal point; the other one is junk.
  std::string ascii;
  bool sawDigit = false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ascii += s[i++];
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ascii += s[i], sawDigit = true;
  if (i < s.size() && s[i] == FormatSettings.DecimalSeparator) {
    ascii += '.';
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ascii += s[i], sawDigit = true;
  }
  // With "." as the separator, "5." and ".5" pass, but a lone "." does not.
  if (!sawDigit) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ascii += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ascii += s[i++];
    bool expDigit = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ascii += s[i], expDigit = true;
    if (!expDigit) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const char* first = ascii.data();
  // from_chars accepts a minus sign but no plus.
  if (*first == '+') ++first;
  long double value = 0;
  auto [ptr, ec] = std::from_chars(first, ascii.data() + ascii.size(), value);
  // A number beyond the range of long double is refused here too.
  if (ec != std::errc() || ptr != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

long double StrToFloat(const std::string& text) {
  if (auto v = TryStrToFloat(text)) return *v;
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

std::string ColorHexText(TColor color, THexCase letters) {
  // Room for seven characters and the closing zero. Red is the low byte, so 0x0000FF gives
  // "#FF0000" in capitals.
  char text[8];
  std::snprintf(text, sizeof text, letters == THexCase::Upper ? "#%02X%02X%02X" : "#%02x%02x%02x",
                unsigned(color & 0xff), unsigned((color >> 8) & 0xff),
                unsigned((color >> 16) & 0xff));
  return text;
}

std::optional<TColor> TryColorOfHexText(const std::string& text) {
  unsigned r, g, b;
  char end;
  if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3)
    return std::nullopt;
  return RGBColor(uint8_t(r), uint8_t(g), uint8_t(b));
}
