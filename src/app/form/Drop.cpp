// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop onto the main window: a picture file, or picture data, opens as File > Open would.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/MainWindow.h"
#include "core/Exceptions.h"
#include "widgets/Application.h"

namespace {

// The picture type of dropped data in this format; Unknown for a format Open cannot read.
TPictureType PictureTypeOfFormat(const QString& format) {
  if (format == QLatin1String("image/png")) return TPictureType::Png;
  if (format == QLatin1String("image/jpeg")) return TPictureType::Jpeg;
  if (format == QLatin1String("image/bmp") || format == QLatin1String("image/x-bmp"))
    return TPictureType::Bmp;
  if (format == QLatin1String("image/x-icon") ||
      format == QLatin1String("image/vnd.microsoft.icon"))
    return TPictureType::Icon;
  return TPictureType::Unknown;
}

// What a drag carries, as Open sees it. A file offered by name comes before its data, so that
// Save can write back to it; only the first one counts, as on the command line.
struct TDropped {
  enum class TKind { LocalFile, Data, Other } kind = TKind::Other;
  std::string name;  // the file's path, the data's format, or what the drop is (its URL, format)
  QString format;    // the picture data's format
  TPictureType type = TPictureType::Unknown;

  // Whether Open can take it: a file of a picture type (its contents are read only on the drop),
  // or picture data.
  bool Opens() const { return type != TPictureType::Unknown; }
};

TDropped Dropped(const QMimeData& data) {
  using K = TDropped::TKind;
  if (data.hasUrls() && !data.urls().isEmpty()) {
    const QUrl url = data.urls().first();
    if (!url.isLocalFile()) return {K::Other, url.toDisplayString().toStdString(), {}};
    const std::string path = url.toLocalFile().toStdString();
    return {K::LocalFile, path, {}, PictureTypeOfFile(path)};
  }
  for (const QString& format : data.formats())
    if (PictureTypeOfFormat(format) != TPictureType::Unknown)
      return {K::Data, format.toStdString(), format, PictureTypeOfFormat(format)};
  return {K::Other, data.formats().isEmpty() ? "" : data.formats().first().toStdString(), {}};
}

template <class TEvent>
void AnswerDrag(TEvent* event) {
  // A refused drag is ignored, so that the pointer shows it cannot be dropped here. The view's own
  // picture dragged back onto the window changes nothing.
  if (!event->source() && Dropped(*event->mimeData()).Opens())
    event->acceptProposedAction();
  else
    event->ignore();
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  AnswerDrag(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  AnswerDrag(event);
}

void TForm1::dropEvent(QDropEvent* event) {
  const TDropped dropped = Dropped(*event->mimeData());
  const QByteArray bytes = dropped.kind == TDropped::TKind::Data
                               ? event->mimeData()->data(dropped.format)
                               : QByteArray();
  AnswerDrag(event);
  // The picture is read from the event loop, once the drop is answered: an error box during the
  // drop would keep the program the drag came from waiting for its answer. A file of another type
  // goes to Open all the same, which says why it cannot be opened.
  QMetaObject::invokeMethod(
      this,
      [this, dropped, bytes] {
        RunGuarded([&] {
          switch (dropped.kind) {
            case TDropped::TKind::LocalFile:
              OpenPictureFile(dropped.name);
              break;
            case TDropped::TKind::Data:
              OpenPictureData(bytes.toStdString(), dropped.type);
              break;
            case TDropped::TKind::Other:
              throw EFOpenError(Msg::CannotOpenUnknownType, {dropped.name});
          }
        });
      },
      Qt::QueuedConnection);
}
