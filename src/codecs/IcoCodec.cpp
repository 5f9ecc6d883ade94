#include "codecs/IcoCodec.h"

#include <cstring>

#include "codecs/CodecFile.h"
#include "codecs/DibReader.h"
#include "codecs/MemoryBudget.h"
#include "core/Exceptions.h"

namespace {

using dib::Read16;
using dib::Read32;

constexpr size_t kDirectoryBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Invalid() {
  throw EInvalidGraphic(Msg::InvalidBitmap, {});
}

uint32_t ReadBig32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct Candidate {
  const uint8_t* data = nullptr;
  size_t size = 0;
  bool isPng = false;
  int64_t width = 0;
  int64_t height = 0;
  int bitCount = 0;
};

// The image's own size, from its PNG or DIB header rather than the directory's byte fields
// (which cannot say more than 256).
Candidate Inspect(const uint8_t* data, size_t size) {
  Candidate c;
  c.data = data;
  c.size = size;
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
    // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    if (size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) Invalid();
    c.isPng = true;
    c.width = ReadBig32(data + 16);
    c.height = ReadBig32(data + 20);
    c.bitCount = 32;
  } else {
    if (size < 16) Invalid();
    uint32_t headerSize = Read32(data);
    if (headerSize == 12) {
      c.width = Read16(data + 4);
      c.height = Read16(data + 6) / 2;
      c.bitCount = Read16(data + 10);
    } else {
      c.width = int32_t(Read32(data + 4));
      c.height = int32_t(Read32(data + 8)) / 2;
      c.bitCount = Read16(data + 14);
    }
  }
  if (c.width <= 0 || c.height <= 0) Invalid();
  return c;
}

bool Better(const Candidate& a, const Candidate& b) {
  // A PNG header's sides reach 2^32 - 1: their product needs all 64 bits, unsigned.
  uint64_t areaA = uint64_t(a.width) * uint64_t(a.height);
  uint64_t areaB = uint64_t(b.width) * uint64_t(b.height);
  if (areaA != areaB) return areaA > areaB;
  return a.bitCount > b.bitCount;
}

uint8_t OverWhite(uint8_t c, uint8_t alpha) {
  return uint8_t((unsigned(c) * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// Shows the decoded colour pixels over white: by alpha when the image has any, else by the AND
// mask (white background AND mask XOR colour, as Windows draws icons). Mask rows the entry lacks
// count as opaque.
void Composite(TBitmap& bitmap, const Candidate& c, const dib::DibExtras& extras) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  bool anyAlpha = false;
  for (uint8_t a : extras.alpha) anyAlpha |= a != 0;
  if (anyAlpha) {
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* p = bitmap.ScanLine(y);
      const uint8_t* a = extras.alpha.data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; ++x, p += 3) {
        p[0] = OverWhite(p[0], a[x]);
        p[1] = OverWhite(p[1], a[x]);
        p[2] = OverWhite(p[2], a[x]);
      }
    }
    return;
  }
  const uint64_t maskStride = ((uint64_t(w) + 31) / 32) * 4;
  for (int32_t i = 0; i < h; ++i) {  // bottom-up like the colour rows
    uint64_t rowPos = extras.pixelEnd + uint64_t(i) * maskStride;
    if (rowPos >= c.size || c.size - rowPos < maskStride) break;
    const uint8_t* mask = c.data + rowPos;
    uint8_t* p = bitmap.ScanLine(h - 1 - i);
    for (int32_t x = 0; x < w; ++x, p += 3) {
      if (mask[x / 8] & (0x80 >> (x % 8))) {
        p[0] ^= 0xFF;
        p[1] ^= 0xFF;
        p[2] ^= 0xFF;
      }
    }
  }
}

}  // namespace

IconImage LoadIcoFromMemory(const uint8_t* data, size_t size, TBitmap& out) {
  if (!data || size < kDirectoryBytes) Invalid();
  const unsigned type = Read16(data + 2), count = Read16(data + 4);
  // Type 1 is an icon, type 2 a cursor (the same layout with a hot spot).
  if (Read16(data) != 0 || (type != 1 && type != 2) || count == 0) Invalid();
  if ((size - kDirectoryBytes) / kEntryBytes < count)
    throw EInvalidGraphic(Msg::PictureEndsEarly, {});

  Candidate best;
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* entry = data + kDirectoryBytes + i * kEntryBytes;
    const uint64_t bytes = Read32(entry + 8), offset = Read32(entry + 12);
    if (bytes == 0 || offset > size) Invalid();
    // The directory promises more than the file holds: the file is cut short.
    if (size - offset < bytes) throw EInvalidGraphic(Msg::PictureEndsEarly, {});
    Candidate c = Inspect(data + offset, size_t(bytes));
    if (!best.data || Better(c, best)) best = c;
  }

  IconImage image;
  image.isPng = best.isPng;
  if (best.isPng) {
    if (!PictureSizeAllowed(best.width, best.height)) Invalid();
    // Whoever decodes the PNG allocates by this size.
    RequirePictureMemory(best.width, best.height);
    image.pngBytes.assign(reinterpret_cast<const char*>(best.data), best.size);
    image.width = int32_t(best.width);
    image.height = int32_t(best.height);
    return image;
  }

  dib::DibSource source;
  source.data = best.data;
  source.size = best.size;
  source.headerPos = 0;
  source.pixelPos = dib::kPixelsAfterTables;
  source.icon = true;
  const dib::DibPlan plan = dib::ParseDib(source);
  RequirePictureMemory(plan.width, plan.height);
  TBitmap bitmap;
  dib::DibExtras extras;
  dib::MemoryPixels pixels(source.data + plan.pixelPos, size_t(plan.pixelBytes));
  dib::DecodeDibPixels(plan, pixels, bitmap, &extras);
  Composite(bitmap, best, extras);
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  out.Swap(bitmap);
  return image;
}

IconImage LoadIcoFromFile(const std::string& path, TBitmap& out) {
  PictureFileBytes file = ReadPictureFile(path);
  if (file.status == PictureFileBytes::Status::kTooLarge) Invalid();
  return LoadIcoFromMemory(file.data.get(), file.size, out);
}
