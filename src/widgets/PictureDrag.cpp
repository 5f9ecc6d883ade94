// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PictureDrag.h"

#include <QDrag>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPng = QStringLiteral("image/png");

// Built on first use and shared by SetDragHook and DragPictureOut; while it is empty, drags are
// real.
TDragHook& Hook() {
  static TDragHook hook;
  return hook;
}

// The picture under the pointer while it is dragged: at most this many pixels a side.
constexpr int kDragPictureSide = 96;

}  // namespace

TPictureDragData::TPictureDragData(TBitmap rows, TWriteFile writeFile)
    : TPictureMimeData(std::move(rows)), writeFile_(std::move(writeFile)) {}

QStringList TPictureDragData::formats() const {
  return TPictureMimeData::formats() << kUriList;
}

QVariant TPictureDragData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType != kUriList) return TPictureMimeData::retrieveData(mimeType, type);
  if (Rows().Empty()) return {};
  // Asked from the event loop on another program's behalf: a file that cannot be written is
  // simply not named.
  try {
    // The path is kept only once the write succeeds: later requests reuse the file, while a failed
    // one leaves path_ empty, so the next request tries again.
    if (path_.empty()) path_ = writeFile_(Encoded(kPng).toStdString());
  } catch (const std::exception&) {
    return {};
  }
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path_));
  // As raw text, each line of a URI list ends in CR LF; other types get the URL in a list.
  if (type.id() == QMetaType::QByteArray || type.id() == QMetaType::QString)
    return url.toEncoded() + "\r\n";
  return QVariantList{url};
}

void DragPictureOut(QWidget* source, std::unique_ptr<TPictureDragData> data) {
  if (Hook()) return Hook()(*data);
  const TBitmap& rows = data->Rows();
  // The image wraps the rows without copying them, so data must stay alive until the pixmap is
  // made.
  const QImage image(rows.Bits(), rows.Width(), rows.Height(), rows.Stride(),
                     QImage::Format_BGR888);
  // Bounding by the picture's own size keeps small ones from being enlarged: 40 x 30 stays so,
  // while 960 x 480 becomes 96 x 48.
  const QSize side = image.size().boundedTo(QSize(kDragPictureSide, kDragPictureSide));
  const QPixmap picture =
      QPixmap::fromImage(image.scaled(side, Qt::KeepAspectRatio, Qt::FastTransformation));
  auto* drag = new QDrag(source);
  // The drag owns the data from here on.
  drag->setMimeData(data.release());
  drag->setPixmap(picture);
  drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
  drag->exec(Qt::CopyAction);
}

void SetDragHook(TDragHook hook) {
  Hook() = std::move(hook);
}
