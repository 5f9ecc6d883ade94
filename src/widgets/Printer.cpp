// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "core/Exceptions.h"

namespace {

// The figures are in points, 1/72 inch. Qt's page size is the sheet's own and does not swap when
// the page is turned, so a page turned for an earlier picture gives the same width and height
// here.
TPaperPage PaperOf(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const QSizeF size = layout.pageSize().size(QPageSize::Point);
  const QMarginsF margins = layout.margins(QPageLayout::Point);
  return {size.width(),  size.height(),   margins.left(),
          margins.top(), margins.right(), margins.bottom()};
}

TPageOrientation OrientationOf(const QPrinter& printer) {
  return printer.pageLayout().orientation() == QPageLayout::Landscape ? TPageOrientation::Landscape
                                                                      : TPageOrientation::Portrait;
}

void Turn(QPrinter& printer, TPageOrientation orientation) {
  printer.setPageOrientation(orientation == TPageOrientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
}

}  // namespace

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
// Defined here because destroying the unique_ptr needs the complete QPrinter, which the header
// only declares.
TPrinter::~TPrinter() = default;

void TPrinter::SetDocument(int32_t width, int32_t height, const std::string& title) {
  width_ = width, height_ = height;
  const QString name = QString::fromStdString(title);
  printer_->setDocName(name);
  // An empty output name means the job goes to a printer, and nothing is renamed. Otherwise only
  // the last suffix of the title is replaced: "shot.v2.png" turns "out/old.pdf" into
  // "out/shot.v2.pdf". An empty title leaves the file as it was.
  const QString file = printer_->outputFileName();
  if (!file.isEmpty() && !name.isEmpty())
    printer_->setOutputFileName(
        QFileInfo(file).dir().filePath(QFileInfo(name).completeBaseName() + ".pdf"));
}

void TPrinter::DialogShows() {
  // shown_ is kept so that DialogConfirmed can tell a page the user turned from one turned here.
  shown_ = PlacePictureOnPaper(width_, height_, PaperOf(*printer_), chosen_).Orientation;
  Turn(*printer_, shown_);
}

void TPrinter::DialogConfirmed() {
  chosen_ = OrientationAfterDialog(chosen_, shown_, OrientationOf(*printer_));
}

void TPrinter::Print(const TBitmap& picture) {
  QPrinter& printer = *printer_;
  const TPictureOnPaper placed =
      PlacePictureOnPaper(picture.Width(), picture.Height(), PaperOf(printer), chosen_);
  // The page is turned before the painter begins, so that the first page and the printable area
  // read below already have the new orientation.
  Turn(printer, placed.Orientation);

  // Builds the exception without throwing it; a set output file decides which message the user
  // gets.
  auto failed = [&printer] {
    const QString file = printer.outputFileName();
    if (!file.isEmpty()) return Exception(Msg::CannotPrintToFile, {file.toStdString()});
    return Exception(Msg::PrinterCannotStart, {printer.printerName().toStdString()});
  };
  QPainter painter;
  if (!painter.begin(&printer)) throw failed();
  // The painter starts at the printable area's corner, in the printer's dots.
  const double dots = printer.resolution() / 72.0;
  // Target is measured from the paper's corner, so the printable area's offset is taken off. At
  // 600 dots an inch, a Left of 36 points is 300 dots; with a printable area starting at dot 100,
  // it is drawn at 200.
  const QPointF origin = printer.pageRect(QPrinter::DevicePixel).topLeft();
  const TPaperRect& t = placed.Target;
  const QRectF target =
      QRectF(t.Left * dots, t.Top * dots, t.Width * dots, t.Height * dots).translated(-origin);
  // The picture's own rows, read in place. Its pixels are not smoothed on the way: a printer's
  // dots are finer than the picture's, and sharp edges are what a screenshot shows. A file keeps
  // them exactly, not as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  if (!picture.Empty())
    painter.drawImage(target, QImage(picture.Bits(), picture.Width(), picture.Height(),
                                     picture.Stride(), QImage::Format_BGR888));
  // Output may fail as late as the end of the job, so both the painter's result and the printer's
  // state are checked.
  if (!painter.end() || printer.printerState() == QPrinter::Error) throw failed();
}
