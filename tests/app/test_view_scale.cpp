// SPDX-License-Identifier: GPL-3.0-or-later
// The view in device pixels: run as it is and again with the toolkit scaling windows twice
// (tests/CMakeLists.txt), the picture shows one to one on device pixels, and its size, the scroll
// ranges and the pointer text are picture pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;

TEST_F(FormTest, TheViewShowsThePictureOnDevicePixels) {
  form->resize(900, 700);
  form->show();
  const TBitmap picture = PatternBitmap(301, 203, 4);
  ShowWithCommands(picture);
  const qreal scale = form->ImageDraw->devicePixelRatioF();
  EXPECT_EQ(form->ImageDraw->Width(), 301);
  EXPECT_EQ(form->ImageDraw->Height(), 203);
  EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), 301);
  EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), 203);
  // The control takes the picture's size over the scale in the window's units.
  EXPECT_EQ(form->ImageDraw->width(), int(std::ceil(301 / scale)));

  // What the control paints, at the device's resolution, is the picture pixel for pixel.
  const QImage shown = form->ImageDraw->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(shown.width(), 301);
  ASSERT_GE(shown.height(), 203);
  for (int y = 0; y < 203; y += 7)
    for (int x = 0; x < 301; x += 5) {
      const QRgb c = shown.pixel(x, y);
      ASSERT_EQ(RGBColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))),
                picture.Pixel(x, y))
          << "at " << x << ", " << y << " (scale " << scale << ")";
    }

  // The pointer text counts picture pixels.
  const QPointF at(40.0 / scale, 30.0 / scale);
  QMouseEvent move(QEvent::MouseMove, at, form->ImageDraw->mapToGlobal(at), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form->ImageDraw, &move);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "  X: 40   Y: 30");
}
