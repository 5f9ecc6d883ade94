#include "codecs/BmpCodec.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "codecs/DibReader.h"
#include "codecs/MemoryBudget.h"
#include "core/Exceptions.h"
#include "files/FileRead.h"
#include "files/FileWrite.h"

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

// The file header, then the DIB's. Only the first min(size, kPrefixBytes) bytes need be present.
constexpr size_t kPrefixBytes = kFileHeaderBytes + dib::kTablesMaxBytes;

dib::DibPlan ParseBmp(const uint8_t* data, size_t size) {
  if (!data || size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
    throw EInvalidGraphic(Msg::InvalidBitmap, {});
  dib::DibSource source;
  source.data = data;
  source.size = size;
  source.headerPos = kFileHeaderBytes;
  source.pixelPos = dib::Read32(data + 10);  // bfSize and the reserved fields are ignored
  return dib::ParseDib(source);
}

// Reads everything to the end or the first error; returns the bytes read.
size_t ReadAt(int fd, uint8_t* buffer, size_t want, uint64_t offset) {
  size_t done = 0;
  while (done < want) {
    ssize_t n = ::pread(fd, buffer + done, want - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return done;
}

// Pixel data read straight from the file a block at a time, so that no copy of the whole file is
// ever held. What cannot be read counts as missing.
class FilePixels : public dib::PixelSource {
 public:
  FilePixels(int fd, uint64_t start, uint64_t length, size_t reserve)
      : fd_(fd), start_(start), length_(length) {
    Reserve(reserve);
  }
  size_t Fetch(uint64_t offset, size_t want, const uint8_t** bytes) override {
    if (offset >= length_) return 0;
    want = size_t(std::min<uint64_t>(want, length_ - offset));
    Reserve(want);
    *bytes = buffer_.get();
    return ReadAt(fd_, buffer_.get(), want, start_ + offset);
  }

 private:
  void Reserve(size_t bytes) {
    if (bytes <= capacity_) return;
    buffer_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!buffer_) {
      capacity_ = 0;
      throw EOutOfResources("Not enough memory to read " + std::to_string(bytes) + " bytes");
    }
    capacity_ = bytes;
  }

  int fd_;
  uint64_t start_, length_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
};

}  // namespace

void LoadBmpFromMemory(const uint8_t* data, size_t size, TBitmap& out) {
  dib::DibPlan plan = ParseBmp(data, size);
  RequirePictureMemory(plan.width, plan.height);
  // Once the headers pass, decoding fails only before out changes, so out is decoded into in
  // place: its memory is reused rather than a fresh picture faulted in.
  dib::MemoryPixels pixels(data + plan.pixelPos, size_t(plan.pixelBytes));
  dib::DecodeDibPixels(plan, pixels, out);
}

void LoadBmpFromFile(const std::string& path, TBitmap& out, PictureUse use) {
  ReadableFile file(path);
  if (!file.IsOpen()) throw file.OpenError();
  uint8_t prefix[kPrefixBytes];
  const size_t wanted = size_t(std::min<uint64_t>(file.Size(), kPrefixBytes));
  const size_t got = ReadAt(file.Fd(), prefix, wanted, 0);
  // A file that shrank meanwhile ends where reading stopped.
  const uint64_t size = got < wanted ? got : file.Size();
  dib::DibPlan plan = ParseBmp(prefix, size_t(size));
  RequirePictureMemory(plan.width, plan.height, use);
  FilePixels pixels(file.Fd(), plan.pixelPos, plan.pixelBytes,
                    plan.rle ? 0 : dib::RowChunkBytes(plan));
  dib::DecodeDibPixels(plan, pixels, out);
}

std::string EncodeBmp(const TBitmap& bitmap) {
  uint64_t total = EncodedSize(bitmap);
  if (total == 0) throw EInvalidGraphic(Msg::InvalidBitmap, {});
  std::string bytes(size_t(total), '\0');
  EncodeInto(bitmap, reinterpret_cast<uint8_t*>(bytes.data()), total);
  return bytes;
}

void SaveBmpToFile(const TBitmap& bitmap, const std::string& path) {
  uint64_t total = EncodedSize(bitmap);
  if (total == 0) throw EFCreateError(path);
  // One buffer, filled once (no zeroing pass), handed to the file in one write.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(total)]);
  if (!buffer) throw EFCreateError(path, std::strerror(ENOMEM));
  EncodeInto(bitmap, buffer.get(), total);
  SaveFileReplacing(path,
                    std::string_view(reinterpret_cast<const char*>(buffer.get()), size_t(total)));
}
