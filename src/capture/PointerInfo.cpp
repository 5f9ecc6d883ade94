/*
 * Draws a panel along the bottom of a square box: the pointer's coordinates in the first row, the
 * colour's hex code and a swatch in the second. PointerInfoLayout measures the font for a box
 * size, and drawing uses that result or computes it from the box width. A top equal to the size
 * means no room, and nothing is drawn.
 */
#include "capture/PointerInfo.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "core/NumberText.h"
#include "widgets/QtColor.h"

namespace {

constexpr int kGap = 2;

}  // namespace

// The hex code is the widest text (the coordinates have at most as many characters): the largest
// pixel size from 11 down to 6 that fits it in half the box.
TPointerInfoLayout PointerInfoLayout(int32_t size, const QFont& font) {
  TPointerInfoLayout layout{font, size, 0, size};
  const int mid = size / 2, cell = mid - 2 * kGap;
  for (int pixels = 11; pixels >= 6; --pixels) {
    layout.font.setPixelSize(pixels);
    const QFontMetrics metrics(layout.font);
    if (metrics.horizontalAdvance(QStringLiteral("#DDDDDD")) > cell) continue;
    layout.line = metrics.height();
    const int top = size - 2 * layout.line - kGap;
    // With size 100 and a line of 13, top is 100 - 26 - 2 = 72, past 51, so the panel fits below
    // the middle.
    if (top > mid + 1) layout.top = top;
    break;
  }
  return layout;
}

int32_t PointerInfoTop(int32_t size, const QFont& font) {
  return PointerInfoLayout(size, font).top;
}

void DrawPointerInfo(TBitmap& box, int32_t x, int32_t y, TColor colour, const QFont& font) {
  DrawPointerInfo(box, x, y, colour, PointerInfoLayout(box.Width(), font));
}

void DrawPointerInfo(TBitmap& box, int32_t x, int32_t y, TColor colour,
                     const TPointerInfoLayout& layout) {
  const int size = box.Width();
  if (size != box.Height() || size <= 0 || size != layout.size) return;
  const int top = layout.top, line = layout.line, mid = size / 2, cell = mid - 2 * kGap;
  if (top >= size) return;

  // Shares the box's memory, so the painter writes straight into its pixels.
  QImage rows(box.Bits(), box.Width(), box.Height(), box.Stride(), QImage::Format_BGR888);
  QPainter painter(&rows);
  painter.setFont(layout.font);
  painter.fillRect(QRect(0, top, mid, size - top), Qt::white);
  // Column mid stays unpainted and shows the box's own pixels between the halves.
  painter.fillRect(QRect(mid + 1, top, size - mid - 1, size - top), Qt::white);
  painter.setPen(Qt::black);
  const QRect leftFirst(kGap, top + 1, cell, line), rightFirst(mid + 1 + kGap, top + 1, cell, line);
  painter.drawText(leftFirst, Qt::AlignRight | Qt::AlignVCenter, QString::number(x));
  painter.drawText(rightFirst, Qt::AlignLeft | Qt::AlignVCenter, QString::number(y));
  painter.drawText(leftFirst.translated(0, line), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(ColorHexText(colour, THexCase::Upper)));
  const QRect swatch = rightFirst.translated(0, line).adjusted(0, 1, 0, -1);
  painter.fillRect(swatch, Qt::black);
  // The one-pixel black edge keeps a white colour visible on the white ground.
  painter.fillRect(swatch.adjusted(1, 1, -1, -1), QColorOf(colour));
}
