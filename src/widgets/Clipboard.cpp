#include "widgets/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstring>

#include "core/Exceptions.h"

void ClipboardSetBitmap(const TBitmap& bitmap) {
  QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
               QImage::Format_BGR888);
  QGuiApplication::clipboard()->clear();
  QGuiApplication::clipboard()->setImage(image.copy());
}

void ClipboardGetBitmap(TBitmap& out) {
  QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull() || !PictureSizeAllowed(image.width(), image.height()))
    throw EInvalidGraphic(Msg::InvalidBitmap, {});
  image = image.convertToFormat(QImage::Format_BGR888);
  TBitmap result(image.width(), image.height());
  result.SetPixelFormat(TPixelFormat::pf24bit);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(result.ScanLine(y), image.constScanLine(y), size_t(3) * size_t(image.width()));
  out.Swap(result);
}
