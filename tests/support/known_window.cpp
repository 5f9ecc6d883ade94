// SPDX-License-Identifier: GPL-3.0-or-later
// A window of known pixels for the whole-program tests on Wayland: another program's window for
// the active-window capture. Pixel (x, y) of its content is (x mod 256, y mod 256, 96), so a
// picture shifted by a pixel shows. 320 x 200, titled "Known window"; it prints "shown" once it is
// drawn.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

class KnownWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    // In device pixels, one to one, whatever the scale.
    const qreal ratio = devicePixelRatioF();
    QImage picture(int(width() * ratio), int(height() * ratio), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, 96));
    picture.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(0, 0, picture);
    if (!said_) {
      said_ = true;
      QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
      });
    }
  }

 private:
  bool said_ = false;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  KnownWindow window;
  window.setWindowTitle("Known window");
  // Fixed: a compositor that tiles windows floats it, and no configure can change its size.
  window.setFixedSize(320, 200);
  window.show();
  return app.exec();
}
