/*
 * Checks the conversions between text and values: file name parts, lower case, integers, floating
 * point numbers and colours. The TryStr functions report bad text as an empty optional, while the
 * StrTo ones throw EConvertError with the text quoted in its message. Float conversions take the
 * decimal separator from the global FormatSettings, so a test that changes it must put it back.
 */
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "core/SysUtils.h"

TEST(FileNames, ExtensionNameAndChangeUseSlashAsTheSeparator) {
  struct Case {
    const char* name;
    const char* ext;
    const char* file;
    // The extension starts at the last dot after the last slash, so the dot in /pics.d/noext does
    // not count and .bmp is appended.
    const char* toBmp;
  } cases[] = {
      {"/home/u/a.jpg", ".jpg", "a.jpg", "/home/u/a.bmp"},
      {"shot.tar.JPEG", ".JPEG", "shot.tar.JPEG", "shot.tar.bmp"},
      {"/pics.d/noext", "", "noext", "/pics.d/noext.bmp"},
      {"", "", "", ".bmp"},
      {"/a/b/", "", "", "/a/b/.bmp"},
      {".hidden", ".hidden", ".hidden", ".bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ChangeFileExt(c.name, ".bmp"), c.toBmp) << c.name;
  }
}

TEST(FileNames, LowerCaseCoversLatinAndCyrillic) {
  EXPECT_EQ(AnsiLowerCase(".JPG"), ".jpg");
  EXPECT_EQ(AnsiLowerCase(".Bmp"), ".bmp");
  EXPECT_EQ(AnsiLowerCase("СНИМОК Ёж"), "снимок ёж");
}

TEST(Numbers, IntegerTextRules) {
  struct Case {
    const char* text;
    bool ok;
    // Hex may fill all 32 bits, so $FFFFFFFF comes out as -1, while decimal 2147483648 is refused.
    // A leading space passes, a trailing one does not.
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"123", true, 123},
      {" -20", true, -20},
      {"+7", true, 7},
      {"$64", true, 100},
      {"x64", true, 100},
      {"0x64", true, 100},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"12px", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"1 ", false, 0},
      {"$", false, 0},
      {"1.5", false, 0},
  };
  for (const auto& c : cases) {
    auto v = TryStrToInt(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << "'" << c.text << "'";
    if (c.ok && v) {
      EXPECT_EQ(*v, c.value) << "'" << c.text << "'";
    }
  }
  EXPECT_EQ(IntToStr(-42), "-42");
  try {
    StrToInt("12px");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12px' is not a valid integer value");
  }
}

TEST(Numbers, FloatGeneralFormatWithFifteenDigitsAndTheLocaleSeparator) {
  struct Case {
    // Fifteen significant digits at most: 123456789012345 is written in full, while 1e15 would
    // need sixteen and becomes 1E15. Small values switch form between 0.0001 and 0.00001.
    long double value;
    const char* text;
  } cases[] = {
      {100.0L / 3.0L, "33.3333333333333"},
      {0.5L, "0.5"},
      {100, "100"},
      {48.828125L, "48.828125"},
      {-2.25L, "-2.25"},
      {0, "0"},
      {1e20L, "1E20"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-5"},
      {123456789012345.0L, "123456789012345"},
      {1e15L, "1E15"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text);
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(0.5L), "0,5");
  EXPECT_EQ(StrToFloat(" 2,5 "), 2.5L);
  EXPECT_FALSE(TryStrToFloat("2.5").has_value()) << "only the locale's separator counts";
  // EXPECT goes on after a failure, so this line is still reached; a failed ASSERT would return
  // early and leave the comma to later tests.
  FormatSettings.DecimalSeparator = '.';
}

TEST(Numbers, FloatTextParsing) {
  EXPECT_EQ(StrToFloat("33.334"), 33.334L);
  EXPECT_EQ(StrToFloat("-1e3"), -1000.0L);
  EXPECT_EQ(StrToFloat(".5"), 0.5L);
  for (const char* bad : {"", "abc", "1.2.3", "1e", "--1", "5%"})
    EXPECT_FALSE(TryStrToFloat(bad).has_value()) << bad;
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

// As the overlay's pointer panel shows a colour: red first, in capitals.
TEST(Numbers, ColorHexTextIsRedGreenBlue) {
  // Three different channels expose a swap: blue first would give #F0AB12.
  EXPECT_EQ(ColorHexText(RGBColor(0x12, 0xab, 0xf0), THexCase::Upper), "#12ABF0");
  EXPECT_EQ(ColorHexText(clBlack, THexCase::Upper), "#000000");
  EXPECT_EQ(ColorHexText(clWhite, THexCase::Upper), "#FFFFFF");
}
