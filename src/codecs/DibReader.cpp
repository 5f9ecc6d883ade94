#include "codecs/DibReader.h"

#include <bit>
#include <cstring>

#include "core/Exceptions.h"

namespace dib {
namespace {

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,  // OS/2 2.x: Huffman 1-D
  kAlphaBitfields = 6,
};

// Uncompressed rows are fetched this many bytes at a time (at least one row).
constexpr size_t kChunkBytes = 256 * 1024;

[[noreturn]] void Invalid() {
  throw EInvalidGraphic(Msg::InvalidBitmap, {});
}

[[noreturn]] void EndsEarly() {
  throw EInvalidGraphic(Msg::PictureEndsEarly, {});
}

using Palette = uint8_t[256][3];

uint8_t* OutputRow(TBitmap& bitmap, const DibPlan& plan, int64_t fileRow) {
  int64_t y = plan.topDown ? fileRow : plan.height - 1 - fileRow;
  return bitmap.ScanLine(int32_t(y));
}

void DecodeIndexedRow(const uint8_t* src, int bitCount, int64_t count, const Palette& palette,
                      uint8_t* dst) {
  if (bitCount == 8) {
    for (int64_t x = 0; x < count; ++x, dst += 3) std::memcpy(dst, palette[src[x]], 3);
    return;
  }
  const int perByte = 8 / bitCount;
  const unsigned mask = (1u << bitCount) - 1;
  for (int64_t x = 0; x < count; ++x, dst += 3) {
    int slot = int(x % perByte);
    unsigned index = (src[x / perByte] >> (8 - bitCount * (slot + 1))) & mask;
    std::memcpy(dst, palette[index], 3);
  }
}

void DecodeDirectRow(const uint8_t* src, const DibPlan& plan, int64_t count, uint8_t* dst,
                     uint8_t* alpha) {
  if (plan.bitCount == 24) {
    std::memcpy(dst, src, size_t(count) * 3);
    return;
  }
  if (plan.plain32 && !alpha) {
    for (int64_t x = 0; x < count; ++x, dst += 3, src += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
    return;
  }
  const int bytes = plan.bitCount / 8;
  for (int64_t x = 0; x < count; ++x, dst += 3, src += bytes) {
    uint32_t v = bytes == 2 ? Read16(src) : Read32(src);
    dst[0] = plan.blue(v);
    dst[1] = plan.green(v);
    dst[2] = plan.red(v);
    if (alpha) alpha[x] = plan.alpha(v);
  }
}

int64_t RowsPerChunk(const DibPlan& plan) {
  return int64_t(std::max<uint64_t>(1, kChunkBytes / plan.stride));
}

// Every output row is written whole: decoded pixels, then black for whatever the data lacks (only a
// file that shrinks while it is read lacks any: ParseDib refuses one that is cut short).
void DecodeRows(const DibPlan& plan, PixelSource& pixels, TBitmap& bitmap, uint8_t* alpha) {
  const int64_t w = plan.width, h = plan.height;
  const uint64_t stride = plan.stride;
  const size_t outStride = size_t(bitmap.Stride());
  const int64_t rowsPerChunk = RowsPerChunk(plan);
  int64_t i = 0;
  bool more = true;
  while (more && i < h) {
    const int64_t rows = std::min(rowsPerChunk, h - i);
    const uint8_t* chunk = nullptr;
    const uint64_t want = uint64_t(rows) * stride;
    const uint64_t got = pixels.Fetch(uint64_t(i) * stride, size_t(want), &chunk);
    more = got == want;
    for (int64_t r = 0; r < rows; ++r) {
      const uint64_t at = uint64_t(r) * stride;
      if (at >= got) break;
      const uint64_t present = std::min(stride, got - at);
      const int64_t count = std::min<int64_t>(w, int64_t(present * 8 / plan.bitCount));
      uint8_t* dst = OutputRow(bitmap, plan, i);
      if (plan.bitCount <= 8) {
        DecodeIndexedRow(chunk + at, plan.bitCount, count, plan.palette, dst);
      } else {
        int64_t y = plan.topDown ? i : h - 1 - i;
        DecodeDirectRow(chunk + at, plan, count, dst, alpha ? alpha + y * w : nullptr);
      }
      std::memset(dst + 3 * count, 0, outStride - size_t(3 * count));
      ++i;
    }
  }
  for (; i < h; ++i) std::memset(OutputRow(bitmap, plan, i), 0, outStride);  // cut short
}

// RLE4 and RLE8. Every step consumes input and every write is bounded by the picture, so damaged
// data can neither run away nor write outside; pixels it never reaches stay black. Without a
// bitmap, only walks the data. True when the data ends before its end-of-bitmap code while rows
// are still to come: the file is cut short.
bool DecodeRle(const uint8_t* p, const uint8_t* end, const DibPlan& plan, TBitmap* bitmap) {
  const bool four = plan.bitCount == 4;
  const int64_t w = plan.width, h = plan.height;
  int64_t x = 0, y = 0;
  uint8_t* row = bitmap ? OutputRow(*bitmap, plan, 0) : nullptr;
  auto put = [&](unsigned index) {
    if (row && x < w) std::memcpy(row + 3 * x, plan.palette[index], 3);
    ++x;
  };
  auto moveTo = [&](int64_t newY) {
    y = newY;
    if (bitmap && y < h) row = OutputRow(*bitmap, plan, y);
  };
  while (y < h) {
    if (end - p < 2) return true;
    unsigned count = p[0], code = p[1];
    p += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i) put(four ? (i & 1 ? code & 15 : code >> 4) : code);
    } else if (code == 0) {
      x = 0;
      moveTo(y + 1);
    } else if (code == 1) {
      return false;
    } else if (code == 2) {
      if (end - p < 2) return true;
      x += p[0];
      moveTo(y + p[1]);
      p += 2;
    } else {
      // Absolute run of `code` pixels, padded to an even number of bytes.
      size_t dataBytes = four ? (code + 1) / 2 : code;
      size_t available = std::min<size_t>(dataBytes, size_t(end - p));
      if (available < dataBytes) return true;
      for (unsigned i = 0; i < code; ++i) {
        size_t at = four ? i / 2 : i;
        if (at >= available) break;
        put(four ? (i & 1 ? p[at] & 15 : p[at] >> 4) : p[at]);
      }
      p += std::min<size_t>((dataBytes + 1) & ~size_t(1), size_t(end - p));
    }
  }
  return false;
}

}  // namespace

bool Channel::Init(uint32_t mask) {
  mask_ = mask;
  lut_.clear();
  if (mask == 0) return true;
  shift_ = std::countr_zero(mask);
  // 64 bits, so that a full 32-bit mask does not wrap to 0 below.
  uint64_t run = uint64_t(mask) >> shift_;
  if ((run & (run + 1)) != 0) {
    mask_ = 0;
    return false;
  }
  max_ = run;
  if (max_ <= 0xFFFF) {
    lut_.resize(max_ + 1);
    for (uint64_t c = 0; c <= max_; ++c) lut_[c] = Scale(c);
  }
  return true;
}

DibPlan ParseDib(const DibSource& source) {
  const uint8_t* data = source.data;
  const uint64_t size = source.size;
  const uint64_t headerPos = source.headerPos;
  if (headerPos > size || size - headerPos < 4) Invalid();
  const uint8_t* header = data + headerPos;
  const uint32_t headerSize = Read32(header);
  const bool core = headerSize == 12;
  const bool windows = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                       headerSize == 108 || headerSize == 124;
  // OS/2 2.x headers may stop after any field; the fields left out count as zero.
  const bool os2v2 = !windows && headerSize >= 16 && headerSize <= 64;
  if (!core && !windows && !os2v2) Invalid();
  if (size - headerPos < headerSize) EndsEarly();
  auto field32 = [&](uint32_t offset) -> uint32_t {
    return offset + 4 <= headerSize ? Read32(header + offset) : 0;
  };

  DibPlan plan;
  plan.icon = source.icon;
  unsigned planes;
  uint32_t compression = kRgb, colorsUsed = 0;
  if (core) {
    plan.width = Read16(header + 4);
    plan.height = Read16(header + 6);
    planes = Read16(header + 8);
    plan.bitCount = Read16(header + 10);
  } else {
    plan.width = int32_t(Read32(header + 4));
    plan.height = int32_t(Read32(header + 8));
    planes = Read16(header + 12);
    plan.bitCount = Read16(header + 14);
    compression = field32(16);
    colorsUsed = field32(32);
  }
  if (planes != 1 || plan.width <= 0 || plan.height == 0) Invalid();
  if (plan.height < 0) {
    plan.topDown = true;
    plan.height = -plan.height;  // 64-bit: INT32_MIN negates, and the size cap refuses it
  }
  if (source.icon) {
    if (plan.topDown) Invalid();
    plan.height /= 2;
    if (plan.height == 0) Invalid();
  }
  if (!PictureSizeAllowed(plan.width, plan.height)) Invalid();
  const int bpp = plan.bitCount;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Invalid();

  if (os2v2 && compression > kRle4) Invalid();  // OS/2 Huffman 1-D and RLE24
  switch (compression) {
    case kRgb:
      break;
    case kRle8:
      if (bpp != 8 || source.icon) Invalid();
      break;
    case kRle4:
      if (bpp != 4 || source.icon) Invalid();
      break;
    case kBitfields:
    case kAlphaBitfields:
      if (bpp != 16 && bpp != 32) Invalid();
      break;
    default:  // BI_JPEG, BI_PNG, and values no reader knows
      Invalid();
  }
  plan.rle = compression == kRle8 || compression == kRle4;

  // Colour masks: inside the larger headers, else right after a 40-byte header.
  uint64_t tablesEnd = headerPos + headerSize;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  if (compression == kBitfields || compression == kAlphaBitfields) {
    const uint8_t* m = header + 40;
    if (headerSize == 40) {
      uint64_t bytes = compression == kAlphaBitfields ? 16 : 12;
      if (size - tablesEnd < bytes) EndsEarly();
      m = data + tablesEnd;
      tablesEnd += bytes;
      masks[3] = bytes == 16 ? Read32(m + 12) : 0;
    } else {
      masks[3] = headerSize >= 56 ? Read32(header + 52) : 0;
    }
    masks[0] = Read32(m);
    masks[1] = Read32(m + 4);
    masks[2] = Read32(m + 8);
  } else if (bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000u;
  }

  if (bpp == 16 || bpp == 32) {
    const uint32_t r = masks[0], g = masks[1], b = masks[2];
    if (bpp == 16 && ((r | g | b) >> 16) != 0) Invalid();
    if ((r & g) || (r & b) || (g & b)) Invalid();
    if (!plan.red.Init(r) || !plan.green.Init(g) || !plan.blue.Init(b)) Invalid();
    // Alpha matters for icons only; a mask that makes no sense just means no alpha.
    uint32_t a = masks[3];
    if (bpp == 16) a &= 0xFFFF;
    if ((a & (r | g | b)) || !plan.alpha.Init(a)) plan.alpha.Init(0);
    plan.plain32 = bpp == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
  }

  // The palette: never more than 256 entries, never more than what lies between the tables and
  // the pixels, never read by the raw count.
  uint64_t pixelPos = source.pixelPos;
  const uint64_t entrySize = core ? 3 : 4;
  if (bpp <= 8) {
    const uint64_t maxEntries = uint64_t(1) << bpp;
    const uint64_t declared = colorsUsed ? colorsUsed : maxEntries;
    if (declared > maxEntries) Invalid();
    uint64_t limit = size;
    if (source.pixelPos != kPixelsAfterTables) limit = std::min<uint64_t>(limit, source.pixelPos);
    uint64_t fit = limit > tablesEnd ? (limit - tablesEnd) / entrySize : 0;
    uint64_t count = std::min(declared, fit);
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* e = data + tablesEnd + i * entrySize;
      plan.palette[i][0] = e[0];
      plan.palette[i][1] = e[1];
      plan.palette[i][2] = e[2];
    }
    if (source.pixelPos == kPixelsAfterTables) pixelPos = tablesEnd + declared * entrySize;
  } else if (source.pixelPos == kPixelsAfterTables) {
    // A packed DIB keeps its optional colour table even when the pixels do not use it.
    pixelPos = tablesEnd + uint64_t(colorsUsed) * entrySize;
  }
  if (pixelPos < tablesEnd) Invalid();
  if (pixelPos >= size) EndsEarly();
  plan.pixelPos = pixelPos;
  plan.pixelBytes = size - pixelPos;
  plan.stride = ((uint64_t(plan.width) * bpp + 31) / 32) * 4;
  return plan;
}

size_t RowChunkBytes(const DibPlan& plan) {
  return size_t(RowsPerChunk(plan) * plan.stride);
}

void DecodeDibPixels(const DibPlan& plan, PixelSource& pixels, TBitmap& out, DibExtras* extras) {
  const bool wantAlpha = extras && plan.icon && plan.bitCount == 32 && !plan.alpha.Empty();
  std::vector<uint8_t> alpha;
  if (wantAlpha) alpha.assign(size_t(plan.width * plan.height), 0);
  const uint8_t* rle = nullptr;
  size_t rleBytes = 0;
  if (!plan.rle) {
    // Uncompressed rows must all be there; the last one may lack its padding.
    const uint64_t lastRowBytes = (uint64_t(plan.width) * uint64_t(plan.bitCount) + 7) / 8;
    if (plan.pixelBytes < plan.stride * uint64_t(plan.height - 1) + lastRowBytes) EndsEarly();
  } else {
    // Valid RLE data needs at most two bytes a pixel plus row ends; more is junk.
    const uint64_t bound = 2 * uint64_t(plan.width * plan.height) + 2 * uint64_t(plan.height) + 4;
    const uint64_t want = std::min(plan.pixelBytes, bound);
    rleBytes = pixels.Fetch(0, size_t(want), &rle);
    // Data that stops short of its end code (junk beyond the bound does not count).
    if (want == plan.pixelBytes && DecodeRle(rle, rle + rleBytes, plan, nullptr)) EndsEarly();
  }

  // The last step that can fail, and it fails before out changes.
  const bool sameSize = out.Width() == plan.width && out.Height() == plan.height;
  out.SetSize(int32_t(plan.width), int32_t(plan.height));
  out.SetPixelFormat(TPixelFormat::pf24bit);

  if (plan.rle) {
    // SetSize keeps the old pixels when the size stays; RLE may skip any of them.
    if (sameSize) std::memset(out.Bits(), 0, out.SizeInBytes());
    DecodeRle(rle, rle + rleBytes, plan, &out);
  } else {
    DecodeRows(plan, pixels, out, wantAlpha ? alpha.data() : nullptr);
  }

  if (extras) {
    extras->pixelEnd = plan.pixelPos + plan.stride * uint64_t(plan.height);
    extras->alpha = std::move(alpha);
  }
}

}  // namespace dib
