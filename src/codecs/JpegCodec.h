#pragma once
// JPEG files through libjpeg(-turbo). Every libjpeg failure becomes EJPEG carrying libjpeg's
// message number and its own text ("JPEG error #%d: text"); corrupt-data warnings on a whole file
// are not failures, so partly damaged files open. A file that ends before its picture does is
// refused as every reader refuses one: EInvalidGraphic(kPictureEndsEarlyMessage).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Graphics.h"

// Guards against hostile files, on top of the picture size limits (reported as JERR_IMAGE_TOO_BIG).
// More scans than this (real progressive files have about ten) is refused as JERR_BAD_PROGRESSION.
inline constexpr int kJpegMaxScans = 100;
// libjpeg's own working memory (a progressive file's coefficient buffer); beyond it libjpeg
// fails with JERR_NO_BACKING_STORE.
inline constexpr long kJpegMaxMemory = 1L << 30;

// Decodes at full scale with fancy upsampling into a 24-bit picture (pf24bit): grey, YCbCr, RGB,
// CMYK and YCCK files. A picture whose working copies do not fit in the memory budget is refused
// (RequirePictureMemory's EOutOfResources) before it is allocated. out is replaced only when the
// whole file decoded, through jpeg_finish_decompress.
void LoadJpegFromMemory(const uint8_t* data, size_t size, TBitmap& out);
// As LoadJpegFromMemory; ReadableFile's EFOpenError when the file cannot be read
// or is not a regular file (a pipe, a device, a folder), which is refused without waiting.
void LoadJpegFromFile(const std::string& path, TBitmap& out);

// Previews in a file dialog read at most this many pixels where libjpeg's reduced scales allow.
inline constexpr uint64_t kJpegPreviewPixels = uint64_t(1) << 20;
// libjpeg's working memory for a preview: a large progressive file is not previewed.
inline constexpr long kJpegPreviewMemory = 8L << 20;

// For a file dialog's preview: decodes at the largest of libjpeg's scales 1/1, 1/2, 1/4 and 1/8
// that brings the picture within kJpegPreviewPixels, reading the file a block at a time, with
// libjpeg's working memory held to kJpegPreviewMemory. A file whose picture is still larger than
// kPreviewMaxBytes at 1/8 is refused (EOutOfResources) before anything is allocated; otherwise as
// LoadJpegFromFile.
void LoadJpegPreviewFromFile(const std::string& path, TBitmap& out);

// The quality the program writes JPEG at, to a file or for another program.
inline constexpr int kJpegSaveQuality = 84;

// A baseline JFIF file: libjpeg's defaults, then the quality (1..100) with baseline tables forced.
std::string EncodeJpeg(const TBitmap& bitmap, int quality);
// Writes EncodeJpeg's bytes so that a failure leaves any old file whole; EJPEG when libjpeg
// refuses the picture, SaveFileReplacing's EFCreateError when the file cannot be written.
void SaveJpegToFile(const TBitmap& bitmap, const std::string& path, int quality);
