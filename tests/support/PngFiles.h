#pragma once
// PNG files of every kind, made with libpng itself, and the chunk surgery the damage tests need.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngSpec {
  int width = 1, height = 1;
  int colorType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint32_t> palette;      // 0xRRGGBB, for palette files
  std::vector<uint8_t> paletteAlpha;  // tRNS of a palette file
  std::vector<uint16_t> transparent;  // tRNS of a grey (one value) or RGB (three) file
  std::vector<uint16_t> samples;      // row by row, every channel of every pixel, at bitDepth
};

// The file libpng writes for spec.
std::string MakePng(const PngSpec& spec);

// Where the chunk of that type starts (at its length field), or npos.
size_t FindPngChunk(const std::string& file, const char type[4], size_t from = 8);
// Puts back the CRC of the chunk starting at `at`, after its data has been changed.
void FixPngCrc(std::string& file, size_t at);
uint32_t PngBe32(const std::string& file, size_t at);
void PutPngBe32(std::string& file, size_t at, uint32_t value);

}  // namespace testing_support
