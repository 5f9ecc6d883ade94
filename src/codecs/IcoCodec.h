#pragma once
// Windows icon files (.ico): the largest image of the icon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Graphics.h"

// An icon image stored as PNG is handed back undecoded, for a layer with a PNG decoder.
struct IconImage {
  bool isPng = false;
  std::string pngBytes;  // the PNG file, when isPng
  int32_t width = 0;     // the chosen image's size
  int32_t height = 0;
};

// Picks the image with the most pixels (then the most bits per pixel, then the first). A bitmap
// image is decoded into out (24-bit, pf24bit) as it shows on a white background: its alpha channel
// blends it over white, or, without alpha, its AND mask makes pixels white (or inverted, as
// Windows draws them). A PNG image leaves out as it was and comes back as bytes. Raises
// EInvalidGraphic(kInvalidBitmapMessage) for a damaged icon,
// EInvalidGraphic(kPictureEndsEarlyMessage) for one whose data ends before its directory or its
// image says, and RequirePictureMemory's
// EOutOfResources, before allocating, when the chosen image's working copies (a PNG's too) do not
// fit in the memory budget; out is replaced only on success.
IconImage LoadIcoFromMemory(const uint8_t* data, size_t size, TBitmap& out);
// As LoadIcoFromMemory; ReadableFile's EFOpenError when the file cannot be read
// or is not a regular file (a pipe, a device, a folder), which is refused without waiting.
IconImage LoadIcoFromFile(const std::string& path, TBitmap& out);
