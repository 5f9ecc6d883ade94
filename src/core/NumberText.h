#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Types.h"

// The one place for turning numbers into text and back.

std::string IntToStr(int64_t value);

// Integer text: leading blanks, an optional sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X" or "0x". Nothing else may follow. Empty when it does not convert or leaves 32 bits.
std::optional<int32_t> TryStrToInt(const std::string& text);
// As TryStrToInt; raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// Decimal separator of the user's locale; the program sets it at start.
struct TFormatSettings {
  char DecimalSeparator = '.';
};
extern TFormatSettings FormatSettings;

// General format with at most 15 significant digits and FormatSettings.DecimalSeparator:
// 33.3333333333333, 0.5, 100, 1E20, 1E-7.
std::string FloatToStr(long double value);
// Blanks around, optional sign, digits with the locale's separator, optional exponent. Raises
// EConvertError "'%s' is not a valid floating point value".
long double StrToFloat(const std::string& text);
std::optional<long double> TryStrToFloat(const std::string& text);

// A colour as "#" and six hexadecimal digits, red first: in capitals as the overlay shows it, in
// small letters as the settings file keeps it.
enum class THexCase { Upper, Lower };
std::string ColorHexText(TColor color, THexCase letters);
// "#rrggbb" in either case back to a colour; empty for anything else.
std::optional<TColor> TryColorOfHexText(const std::string& text);
