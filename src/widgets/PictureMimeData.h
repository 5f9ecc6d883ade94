// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture on the clipboard, offered to other programs in the usual picture formats.
#include <QMimeData>
#include <QString>
#include <map>
#include <memory>

#include "core/Graphics.h"

// Holds a copy of the rows and encodes a format only when a program asks for it (PNG, BMP, JPEG
// at the program's JPEG quality, all through the program's own writers), once: a second request
// gets the same bytes. Qt's image flavour gives Qt programs in this process the rows themselves,
// and PNG to those elsewhere, so that copying a large picture costs no more than the copy.
// PNG, what nearly every program asks for, is made at once on a worker thread: the request is
// answered on the event loop, and encoding a large picture there would stall the window.
class TPictureMimeData : public QMimeData {
 public:
  explicit TPictureMimeData(TBitmap rows);

  const TBitmap& Rows() const { return *rows_; }
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;
  // The bytes of an offered picture format, made at the first request.
  const QByteArray& Encoded(const QString& mimeType) const;

 private:
  struct PngWork;

  std::shared_ptr<const TBitmap> rows_;
  std::shared_ptr<PngWork> png_;
  mutable std::map<QString, QByteArray> encoded_;
};
