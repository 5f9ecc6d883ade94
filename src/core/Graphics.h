#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/LargeMemory.h"
#include "core/Types.h"

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// The largest picture the program accepts: 65535 per side and 2^28 pixels (768 MiB of pixels).
inline constexpr int32_t kMaxPictureSide = 65535;
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 28;

// Whether a picture of this size may be made; negative sizes never.
bool PictureSizeAllowed(int64_t width, int64_t height);

// A bitmap of 24 bits per pixel: bytes blue, green, red; row 0 on top; rows padded to 4 bytes.
// Whatever PixelFormat says, the pixels are always held this way: every path that brings a picture
// in converts it to these rows. A 0 x 0 bitmap is valid and has no rows.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int32_t width, int32_t height);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  // A moved-from bitmap is empty (0 x 0, no memory) and fully usable.
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other) noexcept;
  ~TBitmap() = default;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Changing the size keeps no pixels: the new picture is black. The memory is reused when it is
  // large enough. Raises EOutOfResources beyond the size limits.
  void SetWidth(int32_t width) { SetSize(width, height_); }
  void SetHeight(int32_t height) { SetSize(width_, height); }
  void SetSize(int32_t width, int32_t height);

  TPixelFormat PixelFormat() const { return format_; }
  void SetPixelFormat(TPixelFormat format) { format_ = format; }

  // Bytes from one row to the next: 3 * Width rounded up to a multiple of 4.
  int32_t Stride() const { return stride_; }
  static int32_t StrideFor(int32_t width) { return (width * 3 + 3) & ~3; }
  uint8_t* ScanLine(int32_t row) { return bits_.get() + std::ptrdiff_t(row) * stride_; }
  const uint8_t* ScanLine(int32_t row) const { return bits_.get() + std::ptrdiff_t(row) * stride_; }
  uint8_t* Bits() { return bits_.get(); }
  const uint8_t* Bits() const { return bits_.get(); }
  size_t SizeInBytes() const { return size_t(stride_) * size_t(height_); }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Takes a copy of Source: size, pixels and pixel format. Reuses this bitmap's memory when it
  // fits.
  void Assign(const TBitmap& source);
  // Exchanges contents without copying pixels.
  void Swap(TBitmap& other) noexcept;

  TColor Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, TColor color);

 private:
  void Reserve(size_t bytes);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
  TPixelFormat format_ = TPixelFormat::pfDevice;
  size_t capacity_ = 0;
  TLargeMemory bits_;
};
