#include "picture/PictureFiles.h"

#include "codecs/BmpCodec.h"
#include "codecs/IcoCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "core/SysUtils.h"

TPictureType PictureTypeOf(const std::string& ext) {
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
      IconImage icon = LoadIcoFromFile(path, decoded);
      // Its transparent parts show on white, as icons are usually seen, which the PNG reader does.
      if (icon.isPng)
        LoadPngFromMemory(reinterpret_cast<const uint8_t*>(icon.pngBytes.data()),
                          icon.pngBytes.size(), decoded);
      out.Swap(decoded);
      break;
    }
    case TPictureType::Unknown:
      throw EFOpenError(Msg::CannotOpenUnknownType, {path});
  }
  out.SetPixelFormat(TPixelFormat::pf24bit);
}

void SavePictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg,
                     const TBitmap& picture) {
  if (type == TPictureType::Jpeg) {
    jpeg.Assign(picture);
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
