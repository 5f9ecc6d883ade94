#include "platform/BmpCodec.h"

#include <cstring>
#include <new>
#include <string_view>

#include "platform/CodecFile.h"
#include "platform/DibReader.h"
#include "platform/Exceptions.h"
#include "platform/FileWrite.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Size of the whole file, or 0 when the picture cannot be written as a BMP: empty, or too large
// for the 32-bit size fields (the picture size limits keep real pictures far below that).
uint64_t EncodedSize(const TBitmap& bitmap) {
  if (bitmap.Empty()) return 0;
  uint64_t stride = (uint64_t(bitmap.Width()) * 3 + 3) & ~uint64_t(3);
  uint64_t total = kHeaderBytes + stride * uint64_t(bitmap.Height());
  return total > UINT32_MAX ? 0 : total;
}

void EncodeInto(const TBitmap& bitmap, uint8_t* file, uint64_t total) {
  const uint32_t w = uint32_t(bitmap.Width()), h = uint32_t(bitmap.Height());
  const size_t rowBytes = size_t(w) * 3;
  const size_t stride = (rowBytes + 3) & ~size_t(3);
  std::memset(file, 0, kHeaderBytes);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file + 2, uint32_t(total));
  Put32(file + 10, kHeaderBytes);
  uint8_t* info = file + kFileHeaderBytes;
  Put32(info, kInfoHeaderBytes);
  Put32(info + 4, w);
  Put32(info + 8, h);  // positive: rows bottom-up
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 20, uint32_t(total - kHeaderBytes));
  // Compression, density and palette counts stay 0: uncompressed, unspecified, no palette.
  uint8_t* dst = file + kHeaderBytes;
  for (uint32_t i = 0; i < h; ++i, dst += stride) {
    // Copy the pixels only: the bitmap's own padding bytes are not guaranteed to be zero.
    std::memcpy(dst, bitmap.ScanLine(int32_t(h - 1 - i)), rowBytes);
    std::memset(dst + rowBytes, 0, stride - rowBytes);
  }
}

}  // namespace

void LoadBmpFromMemory(const uint8_t* data, size_t size, TBitmap& out) {
  if (!data || size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
    throw EInvalidGraphic(kInvalidBitmapMessage);
  dib::DibSource source;
  source.data = data;
  source.size = size;
  source.headerPos = kFileHeaderBytes;
  source.pixelPos = dib::Read32(data + 10);  // bfSize and the reserved fields are ignored
  dib::DecodeDib(source, out);
}

void LoadBmpFromFile(const std::string& path, TBitmap& out) {
  PictureFileBytes file = ReadPictureFile(path);
  if (file.status == PictureFileBytes::Status::kCannotOpen) throw EFOpenError(path);
  if (file.status == PictureFileBytes::Status::kTooLarge)
    throw EInvalidGraphic(kInvalidBitmapMessage);
  LoadBmpFromMemory(file.data.get(), file.size, out);
}

std::string EncodeBmp(const TBitmap& bitmap) {
  uint64_t total = EncodedSize(bitmap);
  if (total == 0) throw EInvalidGraphic(kInvalidBitmapMessage);
  std::string bytes(size_t(total), '\0');
  EncodeInto(bitmap, reinterpret_cast<uint8_t*>(bytes.data()), total);
  return bytes;
}

void SaveBmpToFile(const TBitmap& bitmap, const std::string& path) {
  uint64_t total = EncodedSize(bitmap);
  if (total == 0) throw EFCreateError(path);
  // One buffer, filled once (no zeroing pass), handed to the file in one write.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(total)]);
  if (!buffer) throw EFCreateError(path);
  EncodeInto(bitmap, buffer.get(), total);
  std::string_view bytes(reinterpret_cast<const char*>(buffer.get()), size_t(total));
  if (!WriteFileReplacing(path, bytes)) throw EFCreateError(path);
}
