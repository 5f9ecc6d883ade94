// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "core/Graphics.h"

class QScreen;
class TFormRegion;

// The bitmap's rows seen as an image, without copying.
QImage RowsImage(const TBitmap& b);

// What the last tick drew over the picture: the magnifier box and, while selecting, the size
// label; in the picture's device pixels.
struct TLiveMarks {
  bool shown = false;
  QPoint boxAt;
  TBitmap box;
  QString label;  // empty: no label
  QRect labelRect;
  QRegion Area() const;
  bool SameAs(const TLiveMarks& other) const;
};

// One window of the region overlay, on one monitor: it shows the overlay's picture and live marks
// from its origin (the picture point at its top-left corner) on, one picture pixel to one device
// pixel, and hands the pointer, the clicks and the keys to the overlay in picture pixels. Every
// window of the overlay is such a view, the overlay's own one included.
class TRegionView : public QWidget {
 public:
  TRegionView(TFormRegion& overlay, QWidget* parent, QPoint origin);
  QPoint Origin() const { return origin_; }
  void SetOrigin(QPoint origin) { origin_ = origin; }
  // Full-screen on screen.
  void ShowOn(QScreen* screen);
  // Repaints the given device pixels of the picture, at once.
  void RepaintPicture(const QRegion& device);

  // The picture pixel under position (in the window's units), for a pointer event of the window
  // system's time stamp time (0: not an event's).
  QPoint PicturePointOf(const QPointF& position, uint64_t time = 0) const;
  // Whether the picture point p lies on the window.
  bool Shows(QPoint p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TFormRegion& overlay_;
  QPoint origin_;
};
