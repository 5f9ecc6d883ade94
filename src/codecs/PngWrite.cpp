// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writer: rows filtered here, compressed in one piece by libdeflate, the chunks written
// here. libdeflate compresses several times faster than zlib at the same ratio, and the file has
// only the three chunks every reader needs.
#include <libdeflate.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "codecs/PngCodec.h"
#include "codecs/PngFilter.h"
#include "core/Exceptions.h"
#include "core/LargeMemory.h"
#include "files/FileWrite.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFrame = 12;  // length, type, CRC
constexpr size_t kHeaderData = 13;
// The largest chunk length the format allows.
constexpr uint64_t kMaxChunkData = 0x7FFFFFFF;

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Frames the chunk whose data (length bytes) is already at at + 8; returns the end of the chunk.
uint8_t* FrameChunk(uint8_t* at, const char type[4], size_t length) {
  PutBe32(at, uint32_t(length));
  std::memcpy(at + 4, type, 4);
  PutBe32(at + 8 + length, uint32_t(libdeflate_crc32(0, at + 4, 4 + length)));
  return at + kChunkFrame + length;
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The rows as the compressor takes them: each a filter type byte, then the filtered RGB bytes.
// Two rows of RGB, the current and the one above, are all the filters need.
void FilterRows(const TBitmap& bitmap, const PngEncoding& encoding, uint8_t* out) {
  const size_t rowBytes = size_t(bitmap.Width()) * 3;
  std::unique_ptr<uint8_t[]> rows(new uint8_t[2 * rowBytes]());
  uint8_t* row = rows.get();
  uint8_t* prior = rows.get() + rowBytes;  // zero above the first row
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* bgr = bitmap.ScanLine(y);
    for (size_t i = 0; i < rowBytes; i += 3) {
      row[i] = bgr[i + 2];
      row[i + 1] = bgr[i + 1];
      row[i + 2] = bgr[i];
    }
    png_filter::Type type = png_filter::kNone;
    switch (encoding.filter) {
      case PngFilterChoice::kNone:
        break;
      case PngFilterChoice::kSub:
        type = png_filter::kSub;
        break;
      case PngFilterChoice::kUp:
        type = png_filter::kUp;
        break;
      case PngFilterChoice::kPaeth:
        type = png_filter::kPaeth;
        break;
      case PngFilterChoice::kAdaptive:
        type = png_filter::Cheapest(row, prior, rowBytes);
        break;
    }
    *out++ = type;
    png_filter::Apply(type, row, prior, rowBytes, out);
    out += rowBytes;
    std::swap(row, prior);
  }
}

// The whole file into `file`; false when its memory cannot be had.
bool Encode(const TBitmap& bitmap, const PngEncoding& encoding, std::string& file) {
  const size_t rowBytes = size_t(bitmap.Width()) * 3;
  const size_t filteredSize = (rowBytes + 1) * size_t(bitmap.Height());
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(encoding.level));
  // Both large buffers on huge pages and never cleared: fresh memory touched a page at a time
  // costs more than the filters and much of the compression (a 4K picture's two buffers, about
  // 50 MB, cost some 200 ms of faults on a busy machine). The file is copied out at its real size,
  // a tenth of the rows or less.
  size_t filteredCapacity = 0;
  TLargeMemory filtered = AllocateLarge(filteredSize, filteredCapacity);
  if (!compressor || !filtered) return false;
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
  const size_t idatAt = sizeof kSignature + kChunkFrame + kHeaderData;
  size_t capacity = 0;
  TLargeMemory out = AllocateLarge(idatAt + kChunkFrame + bound + kChunkFrame, capacity);
  if (!out) return false;
  try {
    FilterRows(bitmap, encoding, filtered.get());
  } catch (const std::bad_alloc&) {
    return false;
  }

  uint8_t* const start = out.get();
  uint8_t* p = start;
  std::memcpy(p, kSignature, sizeof kSignature);
  p += sizeof kSignature;
  uint8_t* header = p + 8;
  PutBe32(header, uint32_t(bitmap.Width()));
  PutBe32(header + 4, uint32_t(bitmap.Height()));
  header[8] = 8;   // bits per sample
  header[9] = 2;   // colour type: RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // filter method 0, per-row filter types
  header[12] = 0;  // not interlaced
  p = FrameChunk(p, "IHDR", kHeaderData);
  // The picture size limits keep the compressed data far below the largest chunk; the check
  // keeps a change of those limits from writing a file no reader takes.
  const size_t compressed =
      libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredSize, p + 8, bound);
  if (compressed == 0 || compressed > kMaxChunkData) return false;
  p = FrameChunk(p, "IDAT", compressed);
  p = FrameChunk(p, "IEND", 0);
  try {
    file.assign(reinterpret_cast<const char*>(start), size_t(p - start));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::string EncodePng(const TBitmap& bitmap, const PngEncoding& encoding) {
  if (bitmap.Empty()) throw EInvalidGraphic(Msg::InvalidPng, {});
  std::string file;
  if (!Encode(bitmap, encoding, file))
    throw EOutOfResources("Not enough memory to write a PNG file");
  return file;
}

void SavePngToFile(const TBitmap& bitmap, const std::string& path) {
  if (bitmap.Empty()) throw EFCreateError(path);
  std::string file;
  // Within the picture size limits the encoder fails only for want of memory.
  if (!Encode(bitmap, PngEncoding{}, file)) throw EFCreateError(path, std::strerror(ENOMEM));
  SaveFileReplacing(path, file);
}
