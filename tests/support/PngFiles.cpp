/*
 * Builds PNG files in memory through libpng's write API and edits their chunks as raw bytes.
 * MakePng packs the samples into rows first, then hands rows, palette and a Sink to Write, where
 * libpng's callbacks append the encoded bytes to the Sink or jump back to Write on an error. The
 * chunk functions work on the finished string: find a chunk's offset, change its data, then
 * recompute its CRC.
 */
#include "support/PngFiles.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace testing_support {

namespace {

// One pointer serves as both libpng's error pointer and its I/O pointer, so both callbacks reach
// the same bytes and jump buffer.
struct Sink {
  std::string bytes;
  std::jmp_buf jump;
};

int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

}  // namespace

}  // namespace testing_support

extern "C" {
// libpng requires that an error handler never return, so this records the test failure and jumps
// to the setjmp in Write, which frees the structs.
[[noreturn]] static void SinkError(png_structp png, png_const_charp message) {
  ADD_FAILURE() << "libpng: " << message;
  std::longjmp(static_cast<testing_support::Sink*>(png_get_error_ptr(png))->jump, 1);
}
static void SinkWrite(png_structp png, png_bytep data, size_t size) {
  static_cast<testing_support::Sink*>(png_get_io_ptr(png))
      ->bytes.append(reinterpret_cast<const char*>(data), size);
}
static void SinkFlush(png_structp) {}
}

namespace testing_support {

namespace {

// Rows packed as the file holds them: several samples a byte below 8 bits, big-endian at 16.
std::vector<std::vector<uint8_t>> PackRows(const PngSpec& spec) {
  const size_t perRow = size_t(spec.width) * size_t(Channels(spec.colorType));
  std::vector<std::vector<uint8_t>> rows(size_t(spec.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    std::vector<uint8_t>& row = rows[y];
    // Rounds up to whole bytes: 9 one-bit samples need (9 + 7) / 8 = 2 bytes. The zero fill
    // matters because the sub-byte branch only ORs bits in.
    row.assign((perRow * size_t(spec.bitDepth) + 7) / 8, 0);
    for (size_t i = 0; i < perRow; ++i) {
      // at() throws when the spec holds fewer samples than width, height and channels call for.
      const uint16_t v = spec.samples.at(y * perRow + i);
      if (spec.bitDepth == 16) {
        row[2 * i] = uint8_t(v >> 8);
        row[2 * i + 1] = uint8_t(v);
      } else if (spec.bitDepth == 8) {
        row[i] = uint8_t(v);
      } else {
        const size_t bit = i * size_t(spec.bitDepth);
        // The leftmost sample takes the highest bits: at depth 2, sample 1 has bit = 2 and shifts
        // by 8 - 2 - 2 = 4, landing in bits 5 and 4.
        row[bit / 8] |= uint8_t(v << (8 - spec.bitDepth - bit % 8));
      }
    }
  }
  return rows;
}

// Everything with a destructor lives in the caller: libpng's errors jump out of this frame.
bool Write(const PngSpec* spec, std::vector<std::vector<uint8_t>>* rows,
           std::vector<png_color>* palette, Sink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, SinkError, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(sink->jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, SinkWrite, SinkFlush);
  png_set_IHDR(png, info, png_uint_32(spec->width), png_uint_32(spec->height), spec->bitDepth,
               spec->colorType, spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette->empty()) png_set_PLTE(png, info, palette->data(), int(palette->size()));
  png_color_16 colour{};
  // paletteAlpha wins over transparent; a transparent list of neither one nor three values writes
  // no tRNS.
  if (!spec->paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec->paletteAlpha.data(), int(spec->paletteAlpha.size()), nullptr);
  } else if (spec->transparent.size() == 1) {
    colour.gray = spec->transparent[0];
    png_set_tRNS(png, info, nullptr, 0, &colour);
  } else if (spec->transparent.size() == 3) {
    colour.red = spec->transparent[0];
    colour.green = spec->transparent[1];
    colour.blue = spec->transparent[2];
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_write_info(png, info);
  // Adam7 needs the complete set of rows once per pass; libpng picks the pixels belonging to each.
  const int passes = spec->interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (auto& row : *rows) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string MakePng(const PngSpec& spec) {
  std::vector<std::vector<uint8_t>> rows = PackRows(spec);
  std::vector<png_color> palette;
  for (uint32_t c : spec.palette)
    palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
  Sink sink;
  // An empty string marks failure, already reported by SinkError.
  if (!Write(&spec, &rows, &palette, &sink)) return std::string();
  return sink.bytes;
}

uint32_t PngBe32(const std::string& file, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(file.data() + at);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutPngBe32(std::string& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + size_t(i)] = char(value >> (24 - 8 * i));
}

size_t FindPngChunk(const std::string& file, const char type[4], size_t from) {
  // 12 counts the length, type and CRC fields, 4 bytes each: from IHDR at 8, with 13 data bytes,
  // the next chunk is at 33.
  for (size_t at = from; at + 12 <= file.size(); at += 12 + PngBe32(file, at))
    if (std::memcmp(file.data() + at + 4, type, 4) == 0) return at;
  return std::string::npos;
}

// The CRC covers type and data but not the length field, which must already be right because it
// locates the CRC. For IHDR at 8 that is 17 bytes from 12, stored at 29.
void FixPngCrc(std::string& file, size_t at) {
  const uint32_t length = PngBe32(file, at);
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), uInt(4 + length));
  PutPngBe32(file, at + 8 + length, uint32_t(crc));
}

}  // namespace testing_support
