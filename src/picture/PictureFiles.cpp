/*
 * Maps file extensions to picture types and, by type, hands loading and saving to the matching
 * codec. Both loaders finish by setting the bitmap to 24-bit, whichever codec filled it. Writing
 * goes either to a file or to a byte string, and icons and unknown types are refused with the same
 * exception. JPEG files pass through the caller's TJPEGImage, while JPEG data in memory uses the
 * codec functions directly.
 */
#include "picture/PictureFiles.h"

#include "codecs/BmpCodec.h"
#include "codecs/IcoCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "core/SysUtils.h"

namespace {

// An icon's image stored as PNG, decoded into the bitmap the icon reader left alone. Its
// transparent parts show on white, as icons are usually seen, which the PNG reader does.
void DecodeIconPng(const IconImage& icon, TBitmap& decoded) {
  if (icon.isPng)
    LoadPngFromMemory(reinterpret_cast<const uint8_t*>(icon.pngBytes.data()), icon.pngBytes.size(),
                      decoded);
}

}  // namespace

TPictureType PictureTypeOf(const std::string& ext) {
  // The comparison is exact, dot included, so ".JPG" or an empty extension gives Unknown;
  // PictureTypeOfFile lower-cases first.
  if (ext == ".jpg" || ext == ".jpeg") return TPictureType::Jpeg;
  if (ext == ".bmp") return TPictureType::Bmp;
  if (ext == ".png") return TPictureType::Png;
  if (ext == ".ico") return TPictureType::Icon;
  return TPictureType::Unknown;
}

TPictureType PictureTypeOfFile(const std::string& path) {
  return PictureTypeOf(AnsiLowerCase(ExtractFileExt(path)));
}

bool CanSavePictureType(TPictureType type) {
  // The same types have a branch in SavePictureFile and PictureFileBytes, so the three must change
  // together.
  return type == TPictureType::Jpeg || type == TPictureType::Bmp || type == TPictureType::Png;
}

void LoadPictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg, TBitmap& out) {
  switch (type) {
    case TPictureType::Jpeg:
      jpeg.LoadFromFile(path);
      out.Assign(jpeg.Bitmap());
      break;
    case TPictureType::Bmp:
      LoadBmpFromFile(path, out);
      break;
    case TPictureType::Png:
      LoadPngFromFile(path, out);
      break;
    case TPictureType::Icon: {
      TBitmap decoded;
      // The icon reader either fills decoded or returns PNG bytes, which DecodeIconPng then
      // decodes into the same bitmap. Both work on a local, so an exception from either leaves out
      // untouched.
      DecodeIconPng(LoadIcoFromFile(path, decoded), decoded);
      out.Swap(decoded);
      break;
    }
    case TPictureType::Unknown:
      throw EFOpenError(Msg::CannotOpenUnknownType, {path});
  }
  out.SetPixelFormat(TPixelFormat::pf24bit);
}

void LoadPictureData(const uint8_t* data, size_t size, TPictureType type, TBitmap& out) {
  TBitmap decoded;
  switch (type) {
    case TPictureType::Jpeg:
      LoadJpegFromMemory(data, size, decoded);
      break;
    case TPictureType::Bmp:
      LoadBmpFromMemory(data, size, decoded);
      break;
    case TPictureType::Png:
      LoadPngFromMemory(data, size, decoded);
      break;
    case TPictureType::Icon:
      DecodeIconPng(LoadIcoFromMemory(data, size, decoded), decoded);
      break;
    case TPictureType::Unknown:
      throw EInvalidGraphic(kInvalidBitmapMessage);
  }
  // Reached only when a decoder returned without throwing, so a failure leaves out as it was.
  out.Swap(decoded);
  out.SetPixelFormat(TPixelFormat::pf24bit);
}

std::string PngFileBytes(const TBitmap& picture) {
  return EncodePng(picture);
}

void SavePictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg,
                     const TBitmap& picture) {
  if (type == TPictureType::Jpeg) {
    jpeg.Assign(picture);
    // Set before SaveToFile so that it applies to this encoding; the caller's object keeps it
    // afterwards.
    jpeg.CompressionQuality = kJpegSaveQuality;
    jpeg.SaveToFile(path);
  } else if (type == TPictureType::Bmp) {
    SaveBmpToFile(picture, path);
  } else if (type == TPictureType::Png) {
    SavePngToFile(picture, path);
  } else {
    throw EFCreateError(Msg::CannotCreateUnknownType, {path});
  }
}

std::string PictureFileBytes(const std::string& path, TPictureType type, const TBitmap& picture) {
  switch (type) {
    case TPictureType::Jpeg:
      return EncodeJpeg(picture, kJpegSaveQuality);
    case TPictureType::Bmp:
      return EncodeBmp(picture);
    case TPictureType::Png:
      return EncodePng(picture);
    default:
      throw EFCreateError(Msg::CannotCreateUnknownType, {path});
  }
}
