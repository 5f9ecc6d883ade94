/*
 * Manages the pixel block of a 24-bit picture together with the size, stride and capacity that
 * describe it. SetSize and Assign both get their memory from Reserve and change the other fields
 * only after it returns, so a failed allocation leaves the picture as it was. Copying goes through
 * Assign, moving through Swap.
 */
#include "core/Graphics.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Exceptions.h"
#include "core/LargeMemory.h"

bool PictureSizeAllowed(int64_t width, int64_t height) {
  // The sides are tested before the product, which therefore stays below 2^32 and cannot overflow:
  // 65535 x 4096 passes, 65535 x 4097 is over the pixel limit.
  return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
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
  size_t capacity = 0;
  TLargeMemory p = AllocateLarge(bytes, capacity);
  if (!p)
    throw EOutOfResources("Not enough memory for a picture of " + std::to_string(bytes) + " bytes");
  // The old pixels are dropped, not copied: both callers fill the block next.
  bits_ = std::move(p);
  capacity_ = capacity;
}

void TBitmap::SetSize(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Asking for the present size keeps the pixels.
  if (width == width_ && height == height_) return;
  if (!PictureSizeAllowed(width, height)) {
    throw EOutOfResources("The picture size " + std::to_string(width) + " x " +
                          std::to_string(height) +
                          " is too large (at most 65535 pixels a side and 268435456 pixels)");
  }
  int32_t stride = StrideFor(width);
  // A width of 5 gives a stride of (15 + 3) & ~3 = 16, one byte of it padding.
  size_t bytes = size_t(stride) * size_t(height);
  Reserve(bytes);
  width_ = width;
  height_ = height;
  stride_ = stride;
  // A reused block still holds old pixels, and a new one is uninitialised.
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
  // TColor has red in its low byte, while a pixel in a row starts with blue.
  p[0] = uint8_t(color >> 16);
  p[1] = uint8_t(color >> 8);
  p[2] = uint8_t(color);
}
