// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PictureMimeData.h"

#include <QGuiApplication>
#include <QImage>
#include <QThreadPool>
#include <condition_variable>
#include <mutex>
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

// The PNG being made on the pool. Shared with the task, so that the clipboard may drop the
// offer (another copy) without waiting for it.
struct TPictureMimeData::PngWork {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool failed = false;
  std::string bytes;
};

TPictureMimeData::TPictureMimeData(TBitmap rows) {
  rows.SetPixelFormat(TPixelFormat::pf24bit);
  rows_ = std::make_shared<const TBitmap>(std::move(rows));
  if (rows_->Empty()) return;
  png_ = std::make_shared<PngWork>();
  // The global pool is waited for when the application object goes, so no task outlives it.
  QThreadPool::globalInstance()->start([rows = rows_, work = png_] {
    std::string bytes;
    bool failed = false;
    try {
      bytes = EncodePng(*rows);
    } catch (const std::exception&) {
      failed = true;
    }
    std::lock_guard<std::mutex> hold(work->lock);
    work->bytes = std::move(bytes);
    work->failed = failed;
    work->done = true;
    work->finished.notify_all();
  });
}

QStringList TPictureMimeData::formats() const {
  // Qt's Wayland plug-in encodes every image/ type itself, on the event loop, for data that has
  // Qt's flavour; without it, it asks for the program's own bytes.
  if (QGuiApplication::platformName() == QLatin1String("wayland")) return {kPng, kBmp, kJpeg};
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
  if (format == kPng && png_) {
    std::unique_lock<std::mutex> hold(png_->lock);
    png_->finished.wait(hold, [this] { return png_->done; });
    if (png_->failed) throw std::bad_alloc();
    QByteArray& kept = encoded_[format] =
        QByteArray(png_->bytes.data(), qsizetype(png_->bytes.size()));
    std::string().swap(png_->bytes);
    return kept;
  }
  const std::string bytes = Encode(format, *rows_);
  return encoded_[format] = QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QVariant TPictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!hasFormat(mimeType) || rows_->Empty()) return {};
  if (mimeType == kQtImage && type.id() == QMetaType::QImage)
    return QImage(rows_->Bits(), rows_->Width(), rows_->Height(), rows_->Stride(),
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
