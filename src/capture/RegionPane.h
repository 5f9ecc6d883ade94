#pragma once
#include <QPoint>
#include <QWidget>

class QScreen;
class TFormRegion;

// The region overlay's part on one more monitor, where every window covers one monitor at most
// (Wayland): full-screen there, it shows the overlay's picture from its monitor's corner on and
// hands the pointer, the clicks and the keys to the overlay in picture pixels.
class TRegionPane : public QWidget {
 public:
  TRegionPane(TFormRegion& overlay, QScreen* screen, QPoint origin);
  // The picture point at the pane's top-left corner.
  QPoint Origin() const { return origin_; }
  void ShowOnItsScreen();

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
  QScreen* screen_;
  QPoint origin_;
};
