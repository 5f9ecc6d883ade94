// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PictureMimeData.h"

#include <QImage>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");
const QString kJpeg = QStringLiteral("image/jpeg");
// Qt's own picture flavour: Qt programs look for it first.
const QString kQtImage = QStringLiteral("application/x-qt-image");

std::string Encode(const QString& mimeType, const TBitmap& rows) {
  if (mimeType == kBmp) return EncodeBmp(rows);
  if (mimeType == kJpeg) return EncodeJpeg(rows, kJpegSaveQuality);
  return EncodePng(rows);
}

}  // namespace

TPictureMimeData::TPictureMimeData(TBitmap rows) : rows_(std::move(rows)) {
  rows_.SetPixelFormat(TPixelFormat::pf24bit);
}

QStringList TPictureMimeData::formats() const {
  return {kPng, kBmp, kJpeg, kQtImage};
}

bool TPictureMimeData::hasFormat(const QString& mimeType) const {
  return formats().contains(mimeType);
}

const QByteArray& TPictureMimeData::Encoded(const QString& mimeType) const {
  // Qt's flavour crosses to another process as PNG.
  const QString& format = mimeType == kQtImage ? kPng : mimeType;
  auto found = encoded_.find(format);
  if (found != encoded_.end()) return found->second;
  const std::string bytes = Encode(format, rows_);
  return encoded_[format] = QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QVariant TPictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!hasFormat(mimeType) || rows_.Empty()) return {};
  if (mimeType == kQtImage && type.id() == QMetaType::QImage)
    return QImage(rows_.Bits(), rows_.Width(), rows_.Height(), rows_.Stride(),
                  QImage::Format_BGR888)
        .copy();
  // Asked from the event loop on another program's behalf: a picture that cannot be encoded (no
  // memory for it) is simply not given.
  try {
    return Encoded(mimeType);
  } catch (const std::exception&) {
    return {};
  }
}
