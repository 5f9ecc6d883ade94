#pragma once
#include <cstddef>
#include <cstdint>

// How an X server lays out one pixel of a Z-format image: bits per pixel, the colour masks of the
// root visual, and the byte order of multi-byte pixels. The defaults are the common depth-24
// server (32 bits per pixel, bytes blue, green, red, unused on a little-endian server).
struct XPixelLayout {
  int bitsPerPixel = 32;
  uint32_t redMask = 0xff0000;
  uint32_t greenMask = 0x00ff00;
  uint32_t blueMask = 0x0000ff;
  bool msbFirst = false;
};

// Whether rows in this layout can be converted: 16, 24 or 32 bits per pixel with three non-empty,
// contiguous, non-overlapping masks that fit in the pixel.
bool XPixelLayoutSupported(const XPixelLayout& layout);

// Bytes from one row of an X image to the next: width pixels padded to scanlinePad bits.
size_t XImageStride(int width, int bitsPerPixel, int scanlinePad);

// Converts height rows of width X pixels (src, srcStride bytes apart) into 24-bit rows of bytes
// blue, green, red (dst, dstStride bytes apart). Channels narrower than 8 bits are widened by
// repeating their bits, so full intensity stays 255; wider channels keep their top 8 bits. Only
// width * 3 bytes of each destination row are written. An unsupported layout writes black.
// 32-bit pixels whose channels are whole bytes go through SSSE3 byte shuffles when the processor
// has them.
// Portable leaves out the processor-specific code, as on a processor without it.
enum class XRowsPath { Best, Portable };
void XRowsToBgr24(const uint8_t* src, size_t srcStride, int width, int height,
                  const XPixelLayout& layout, uint8_t* dst, size_t dstStride,
                  XRowsPath path = XRowsPath::Best);

// The same conversion, one pixel at a time through the masks: the reference for the fast paths.
void XRowsToBgr24Scalar(const uint8_t* src, size_t srcStride, int width, int height,
                        const XPixelLayout& layout, uint8_t* dst, size_t dstStride);

// Whether XRowsToBgr24 takes the vector path for this layout on this processor.
bool XRowsVectorPath(const XPixelLayout& layout);
