#include "picture/PictureFiles.h"

#include <QImage>
#include <QPainter>
#include <cstring>

#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/IcoCodec.h"

TPictureType PictureTypeOf(const std::string& ext) {
  if (ext == ".jpg" || ext == ".jpeg") return TPictureType::Jpeg;
  if (ext == ".bmp") return TPictureType::Bmp;
  if (ext == ".ico") return TPictureType::Icon;
  return TPictureType::Unknown;
}

namespace {

// An icon's image stored as PNG is decoded by Qt; everything else by the program's own readers.
void DecodePng(const std::string& bytes, TBitmap& out) {
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG") ||
      !PictureSizeAllowed(image.width(), image.height()))
    throw EInvalidGraphic(kInvalidBitmapMessage);
  // Transparent parts show on white, as icons are usually seen.
  QImage flat(image.size(), QImage::Format_BGR888);
  flat.fill(Qt::white);
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  TBitmap result(flat.width(), flat.height());
  for (int y = 0; y < flat.height(); ++y)
    std::memcpy(result.ScanLine(y), flat.constScanLine(y), size_t(3) * size_t(flat.width()));
  out.Swap(result);
}

}  // namespace

void LoadPictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg, TBitmap& out) {
  switch (type) {
    case TPictureType::Jpeg:
      jpeg.LoadFromFile(path);
      out.Assign(jpeg.Bitmap());
      break;
    case TPictureType::Bmp:
      LoadBmpFromFile(path, out);
      break;
    case TPictureType::Icon: {
      TBitmap decoded;
      IconImage icon = LoadIcoFromFile(path, decoded);
      if (icon.isPng) DecodePng(icon.pngBytes, decoded);
      out.Swap(decoded);
      break;
    }
    case TPictureType::Unknown:
      throw EFOpenError(path + " (only JPEG, bitmap and icon files can be opened)");
  }
  out.SetPixelFormat(TPixelFormat::pf24bit);
}

void SavePictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg,
                     const TBitmap& picture) {
  if (type == TPictureType::Jpeg) {
    jpeg.Assign(picture);
    jpeg.CompressionQuality = 84;
    jpeg.SaveToFile(path);
  } else if (type == TPictureType::Bmp) {
    SaveBmpToFile(picture, path);
  } else {
    throw EFCreateError(UnsupportedSaveTypeMessage(path));
  }
}

std::string UnsupportedSaveTypeMessage(const std::string& path) {
  return path + " (pictures can be saved only as JPEG (.jpg, .jpeg) or bitmap (.bmp) files)";
}
