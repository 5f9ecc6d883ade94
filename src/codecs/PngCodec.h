#pragma once
// PNG files: every PNG libpng reads in, lossless 24-bit RGB out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/MemoryBudget.h"
#include "core/Graphics.h"
#include "core/MessageTexts.h"

// The message of a PNG file that cannot be read; libpng's reason follows in brackets, e.g.
// "PNG image is not valid (IDAT: CRC error)".
inline constexpr const char* kInvalidPngMessage = Msg::InvalidPng.english;

// Guard against hostile files on top of the picture size limits: the most any one ancillary chunk
// (text, colour profile) may take once decompressed; larger ones make the file invalid.
inline constexpr size_t kPngMaxChunkBytes = size_t(8) << 20;

// Decodes a PNG file held in memory into a 24-bit picture (pf24bit): palette, grey and colour
// files of every bit depth, interlaced or not; 16-bit samples are scaled to 8 bits, and
// transparency (an alpha channel or tRNS) is composed over white. Raises
// EInvalidGraphic(kInvalidPngMessage ...) for a file libpng refuses: a bad signature or header, a
// CRC error in a critical chunk, bad compressed data or too little of it; and
// EInvalidGraphic(kPictureEndsEarlyMessage) for a file that ends before IEND. A picture beyond the
// size limits is invalid too; one whose copies do not fit its use raises RequirePictureMemory's
// EOutOfResources before it is allocated. out is replaced only when the whole file decoded.
// Compressed data is inflated only as far as the rows need: whatever image data follows the last
// row is skipped unread (its chunks' CRCs still checked), so the work is bounded by the picture's
// size and the file's, never by what the data would inflate to.
void LoadPngFromMemory(const uint8_t* data, size_t size, TBitmap& out,
                       PictureUse use = PictureUse::kWorking);
// As LoadPngFromMemory, reading the file a block at a time; ReadableFile's EFOpenError when the
// file cannot be read or is not a regular file (a pipe, a device, a folder), which is refused
// without waiting.
void LoadPngFromFile(const std::string& path, TBitmap& out, PictureUse use = PictureUse::kWorking);

// How the encoder filters and compresses. The defaults are what Save uses; the other choices are
// there for the benchmarks, which weigh them against each other.
enum class PngFilterChoice {
  kNone,      // every row unfiltered
  kSub,       // every row Sub
  kUp,        // every row Up
  kPaeth,     // every row Paeth
  kAdaptive,  // per row, the filter whose output has the least sum of absolute values
};
struct PngEncoding {
  PngFilterChoice filter = PngFilterChoice::kAdaptive;
  int level = 5;  // libdeflate's compression level, 0 to 12
};

// The picture as a non-interlaced 8-bit RGB PNG file: IHDR, one IDAT, IEND. Raises
// EInvalidGraphic(kInvalidPngMessage) for an empty picture, which no PNG reader accepts, and
// EOutOfResources when the memory for the file cannot be had.
std::string EncodePng(const TBitmap& bitmap, const PngEncoding& encoding = {});
// Writes EncodePng's bytes so that a failure leaves any old file whole; EFCreateError
// ("Cannot create file %s: reason") when it cannot. an empty picture included.
void SavePngToFile(const TBitmap& bitmap, const std::string& path);
