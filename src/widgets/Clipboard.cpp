/*
 * Puts a bitmap on the system clipboard, tells what the clipboard offers, and reads a picture back
 * from it. ClipboardOffer looks only at format names and URLs, while ClipboardGetBitmap fetches
 * data, trying the program's own rows, then the encoded formats in table order, then Qt's image.
 * Both use the same two format checks, so what is reported as a picture is also what the reading
 * side looks for.
 */
#include "widgets/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstring>

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/MemoryBudget.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "widgets/PictureMimeData.h"

namespace {

using TReader = void (*)(const uint8_t* data, size_t size, TBitmap& out);

void ReadPng(const uint8_t* data, size_t size, TBitmap& out) {
  LoadPngFromMemory(data, size, out);
}

// The encoded formats Paste reads, best first: PNG keeps every pixel.
struct TEncodedFormat {
  const char* mimeType;
  TReader read;
};
// The order is the preference: ClipboardGetBitmap takes the first entry on offer.
const TEncodedFormat kEncodedFormats[] = {
    {"image/png", ReadPng},
    {"image/jpeg", LoadJpegFromMemory},
    {"image/bmp", LoadBmpFromMemory},
};

const char* const kQtImage = "application/x-qt-image";

const QMimeData* Held() {
  return QGuiApplication::clipboard()->mimeData();
}

bool HasEncodedPicture(const QMimeData& data) {
  for (const TEncodedFormat& format : kEncodedFormats)
    if (data.hasFormat(format.mimeType)) return true;
  return false;
}

// Offered as such: Qt also says a clipboard has its image when any format its own decoders read
// is there, and those are not the program's readers.
bool OffersQtImage(const QMimeData& data) {
  return data.formats().contains(kQtImage);
}

// Qt's image where no encoded format is offered: given in this process as rows, so no decoder of
// Qt's runs.
void ReadQtImage(const QMimeData& data, TBitmap& out) {
  QImage image = qvariant_cast<QImage>(data.imageData());
  if (image.isNull() || !PictureSizeAllowed(image.width(), image.height()))
    throw EInvalidGraphic(Msg::InvalidBitmap, {});
  // Asked before the conversion and the new bitmap take their memory.
  RequirePictureMemory(image.width(), image.height());
  // BGR888 stores blue, green, red in three bytes, the layout the 24-bit rows are filled with
  // below.
  image = image.convertToFormat(QImage::Format_BGR888);
  TBitmap result(image.width(), image.height());
  result.SetPixelFormat(TPixelFormat::pf24bit);
  // Copied row by row because QImage pads its rows to four bytes: at width 5 a row has 15 bytes of
  // pixels but takes 16.
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(result.ScanLine(y), image.constScanLine(y), size_t(3) * size_t(image.width()));
  // The rows were built aside, so an exception further up leaves out as it was.
  out.Swap(result);
}

}  // namespace

void ClipboardSetBitmap(TBitmap bitmap) {
  // The clipboard takes ownership of the mime data object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(new TPictureMimeData(std::move(bitmap)));
}

TClipboardOffer ClipboardOffer() {
  const QMimeData* data = Held();
  if (!data) return {};
  if (HasEncodedPicture(*data) || OffersQtImage(*data)) return {TClipboardKind::Picture, {}};
  // Web addresses in the list are passed over; the first local file wins, even behind them.
  if (data->hasUrls())
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) return {TClipboardKind::File, url.toLocalFile().toStdString()};
  return {};
}

void ClipboardGetBitmap(TBitmap& out) {
  const QMimeData* data = Held();
  if (!data) throw EInvalidGraphic(Msg::InvalidBitmap, {});
  // The cast succeeds only while this process still owns the clipboard; the rows are then taken
  // without encoding and decoding them.
  if (const auto* own = dynamic_cast<const TPictureMimeData*>(data)) {
    out.Assign(own->Rows());
    return;
  }
  for (const TEncodedFormat& format : kEncodedFormats) {
    if (!data->hasFormat(format.mimeType)) continue;
    const QByteArray bytes = data->data(format.mimeType);
    // The first format offered decides: if its reader throws, the exception goes to the caller and
    // no later format is tried.
    format.read(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), out);
    return;
  }
  if (OffersQtImage(*data)) return ReadQtImage(*data, out);
  throw EInvalidGraphic(Msg::InvalidBitmap, {});
}

void WatchClipboard(QObject* context, std::function<void()> changed) {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, context,
                   std::move(changed));
}
