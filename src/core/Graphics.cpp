#include "core/Graphics.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Exceptions.h"

namespace {

// The size of the kernel's transparent huge pages on x86-64.
constexpr size_t kHugePage = size_t(2) << 20;

}  // namespace

bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

void TBitmap::FreeDeleter::operator()(uint8_t* p) const {
  std::free(p);
}

TBitmap::TBitmap(int32_t width, int32_t height) {
  SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap& other) {
  Assign(other);
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) Assign(other);
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept {
  Swap(other);
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  // Through a local, so that this bitmap's old pixels go with it rather than to other.
  TBitmap taken;
  taken.Swap(other);
  Swap(taken);
  return *this;
}

void TBitmap::Reserve(size_t bytes) {
  if (bytes <= capacity_) return;
  // 64-byte alignment lets the pixel loops use aligned vector loads on row 0. A large picture is
  // put on huge pages: fresh memory otherwise costs one fault every 4 KB, which for a 4K picture
  // is most of the time a copy of it takes (measured: about 130 ms against 3 ms on a busy machine).
  const size_t align = bytes >= kHugePage ? kHugePage : 64;
  const size_t rounded = (bytes + align - 1) & ~(align - 1);
  auto* p = static_cast<uint8_t*>(std::aligned_alloc(align, rounded));
  if (!p)
    throw EOutOfResources("Not enough memory for a picture of " + std::to_string(bytes) + " bytes");
  // Only advice: where the kernel has no huge pages to give, the memory works as before.
  if (align == kHugePage) madvise(p, rounded, MADV_HUGEPAGE);
  bits_.reset(p);
  capacity_ = rounded;
}

void TBitmap::SetSize(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == width_ && height == height_) return;
  if (!PictureSizeAllowed(width, height)) {
    throw EOutOfResources("The picture size " + std::to_string(width) + " x " +
                          std::to_string(height) +
                          " is too large (at most 65535 pixels a side and 268435456 pixels)");
  }
  int32_t stride = StrideFor(width);
  size_t bytes = size_t(stride) * size_t(height);
  Reserve(bytes);
  width_ = width;
  height_ = height;
  stride_ = stride;
  if (bytes) std::memset(bits_.get(), 0, bytes);
}

void TBitmap::Assign(const TBitmap& source) {
  if (this == &source) return;
  size_t bytes = source.SizeInBytes();
  Reserve(bytes);
  width_ = source.width_;
  height_ = source.height_;
  stride_ = source.stride_;
  format_ = source.format_;
  if (bytes) std::memcpy(bits_.get(), source.bits_.get(), bytes);
}

void TBitmap::Swap(TBitmap& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(stride_, other.stride_);
  std::swap(format_, other.format_);
  std::swap(capacity_, other.capacity_);
  std::swap(bits_, other.bits_);
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const {
  const uint8_t* p = ScanLine(y) + 3 * x;
  return RGBColor(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor color) {
  uint8_t* p = ScanLine(y) + 3 * x;
  p[0] = uint8_t(color >> 16);
  p[1] = uint8_t(color >> 8);
  p[2] = uint8_t(color);
}
