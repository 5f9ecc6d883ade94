#pragma once
// Windows bitmap files: any common variant in, 24-bit uncompressed out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/MemoryBudget.h"
#include "core/Graphics.h"

// Decodes a BMP file held in memory into a 24-bit picture (pf24bit). Raises
// EInvalidGraphic(kInvalidBitmapMessage) when the data is not a bitmap this reader accepts,
// EInvalidGraphic(kPictureEndsEarlyMessage) when it ends before the picture does, and
// RequirePictureMemory's EOutOfResources, before allocating, when the picture's working copies do
// not fit in the memory budget; out is replaced only when decoding succeeds.
void LoadBmpFromMemory(const uint8_t* data, size_t size, TBitmap& out);
// As LoadBmpFromMemory, with the memory rule of the picture's use; ReadableFile's EFOpenError when
// the file cannot be read or is not a regular file (a pipe, a device, a folder), which is refused
// without waiting.
void LoadBmpFromFile(const std::string& path, TBitmap& out, PictureUse use = PictureUse::kWorking);

// The picture as an uncompressed 24-bit bottom-up BMP file (BITMAPINFOHEADER, rows padded to
// 4 bytes, no palette). Raises EInvalidGraphic(kInvalidBitmapMessage) for an empty picture, which
// no bitmap reader accepts.
std::string EncodeBmp(const TBitmap& bitmap);
// Writes EncodeBmp's bytes so that a failure leaves any old file whole; EFCreateError
// ("Cannot create file %s: reason") when it cannot.
void SaveBmpToFile(const TBitmap& bitmap, const std::string& path);
