// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MarkPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QtMath>
#include <cmath>

#include "marks/MarkGeometry.h"
#include "widgets/QtColor.h"

namespace {

// A pixel's centre.
QPointF Centre(TPoint p) {
  return QPointF(p.X + 0.5, p.Y + 0.5);
}

QFont MarkFont(int pixelSize, bool bold = false) {
  QFont font;
  font.setPixelSize(std::max(pixelSize, 1));
  font.setBold(bold);
  return font;
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop;

// An outline Width wide inside the box: the ring between the box's shape and the same shape
// Width smaller on every side, filled, so its edges lie where the geometry says at any width.
void PaintOutline(QPainter& p, const TMark& mark, bool ellipse) {
  const TRect box = PointsBox(mark);
  const double w = mark.Width;
  const QRectF outer(box.Left, box.Top, box.Width(), box.Height());
  const QRectF inner = outer.adjusted(w, w, -w, -w);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ellipse ? ring.addEllipse(outer) : ring.addRect(outer);
  if (inner.width() > 0 && inner.height() > 0)
    ellipse ? ring.addEllipse(inner) : ring.addRect(inner);
  p.fillPath(ring, QColorOf(mark.Color));
}

void PaintArrow(QPainter& p, const TMark& mark) {
  const QPointF from = Centre(mark.Points.front()), tip = Centre(mark.Points.back());
  const QColor colour = QColorOf(mark.Color);
  const QPointF along = tip - from;
  const double length = std::hypot(along.x(), along.y());
  // A zero-length arrow points right.
  const QPointF unit = length > 0 ? along / length : QPointF(1, 0);
  const QPointF across(-unit.y(), unit.x());
  const double head = ArrowHeadLength(mark.Width), half = ArrowHeadHalfWidth(mark.Width);
  const QPointF base = tip - unit * head;
  // The shaft ends inside the head, so its square end never shows past the head's sides.
  if (length > head / 2) {
    p.setPen(QPen(colour, mark.Width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, tip - unit * (head / 2));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({tip, base + across * half, base - across * half}));
}

void PaintPath(QPainter& p, const TMark& mark, double width) {
  QPainterPath path(Centre(mark.Points.front()));
  for (size_t i = 1; i < mark.Points.size(); ++i) path.lineTo(Centre(mark.Points[i]));
  p.setPen(QPen(QColorOf(mark.Color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (mark.Points.size() == 1)
    p.drawPoint(Centre(mark.Points.front()));
  else
    p.drawPath(path);
}

void PaintStep(QPainter& p, const TMark& mark) {
  const QPointF centre = Centre(mark.Points.front());
  const double r = StepRadius(mark.Width);
  const QColor colour = QColorOf(mark.Color);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(centre, r, r);
  p.setPen(colour.lightness() > 150 ? Qt::black : Qt::white);
  p.setFont(MarkFont(StepFontSize(mark.Width), true));
  p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
             QString::number(mark.Step));
}

// Draws the mark onto a clear layer whose top-left pixel is picture pixel at, in its own colours.
void PaintLayer(QImage& layer, TPoint at, const TMark& mark) {
  QPainter p(&layer);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(-at.X, -at.Y);
  switch (mark.Kind) {
    case TMarkKind::Rectangle:
      return PaintOutline(p, mark, false);
    case TMarkKind::Ellipse:
      return PaintOutline(p, mark, true);
    case TMarkKind::Line:
      p.setPen(QPen(QColorOf(mark.Color), mark.Width, Qt::SolidLine, Qt::SquareCap));
      return p.drawLine(Centre(mark.Points.front()), Centre(mark.Points.back()));
    case TMarkKind::Arrow:
      return PaintArrow(p, mark);
    case TMarkKind::Pen:
      return PaintPath(p, mark, mark.Width);
    case TMarkKind::Highlighter:
      return PaintPath(p, mark, HighlighterWidth(mark.Width));
    case TMarkKind::Text: {
      const TPoint at = mark.Points.front();
      p.setPen(QColorOf(mark.Color));
      p.setFont(MarkFont(mark.FontSize));
      return p.drawText(QRectF(at.X, at.Y, mark.TextSize.X, mark.TextSize.Y), kTextFlags,
                        QString::fromStdString(mark.Text));
    }
    case TMarkKind::Step:
      return PaintStep(p, mark);
    default:
      return;  // redactions are pixels of the picture, made before any mark is painted
  }
}

// One channel of a premultiplied layer pixel (colour s, alpha a) over picture channel d.
inline uint8_t Over(int s, int a, int d) {
  return uint8_t(s + (d * (255 - a) + 127) / 255);
}
inline uint8_t Multiplied(int s, int a, int d) {
  return uint8_t((s * d + 127) / 255 + (d * (255 - a) + 127) / 255);
}

}  // namespace

void PaintMark(TBitmap& rows, TPoint origin, const TMark& mark) {
  if (mark.Points.empty() || IsRedaction(mark.Kind)) return;
  // The mark is drawn whole, always from its own bounds' corner, and then laid over the rows:
  // the toolkit's antialiasing may differ by a level with where the drawing lies in its target,
  // and this way the rows of a part of the view get exactly the pixels the whole picture does.
  const TRect bounds = MarkBounds(mark);
  const TRect visible = IntersectRect(
      bounds, Rect(origin.X, origin.Y, origin.X + rows.Width(), origin.Y + rows.Height()));
  if (visible.Right == 0) return;
  QImage layer(bounds.Width(), bounds.Height(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  PaintLayer(layer, TPoint{bounds.Left, bounds.Top}, mark);
  const bool multiply = mark.Kind == TMarkKind::Highlighter;
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const QRgb* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y - bounds.Top));
    uint8_t* target = rows.ScanLine(y - origin.Y);
    for (int x = visible.Left; x < visible.Right; ++x) {
      const QRgb s = source[x - bounds.Left];
      const int a = qAlpha(s);
      if (a == 0) continue;
      uint8_t* d = target + 3 * (x - origin.X);
      const int bgr[3] = {qBlue(s), qGreen(s), qRed(s)};
      for (int c = 0; c < 3; ++c)
        d[c] = multiply ? Multiplied(bgr[c], a, d[c]) : Over(bgr[c], a, d[c]);
    }
  }
}

TPoint MeasureMarkText(const std::string& text, int fontSize) {
  const QRectF box =
      QFontMetricsF(MarkFont(fontSize))
          .boundingRect(QRectF(0, 0, 1e6, 1e6), kTextFlags, QString::fromStdString(text));
  return TPoint{int(std::ceil(box.width())), int(std::ceil(box.height()))};
}
