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

namespace {

QColor ToQColor(TColor c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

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

// An outline Width wide inside the box; a box too small for a hole is filled.
void PaintOutline(QPainter& p, const TMark& mark, bool ellipse) {
  const TRect box = PointsBox(mark);
  const double w = mark.Width;
  const QColor colour = ToQColor(mark.Color);
  if (box.Width() <= 2 * w || box.Height() <= 2 * w) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QRectF whole(box.Left, box.Top, box.Width(), box.Height());
    ellipse ? p.drawEllipse(whole) : p.drawRect(whole);
    return;
  }
  p.setPen(QPen(colour, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  const QRectF middle(box.Left + w / 2, box.Top + w / 2, box.Width() - w, box.Height() - w);
  ellipse ? p.drawEllipse(middle) : p.drawRect(middle);
}

void PaintArrow(QPainter& p, const TMark& mark) {
  const QPointF from = Centre(mark.Points.front()), tip = Centre(mark.Points.back());
  const QColor colour = ToQColor(mark.Color);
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
  p.setPen(QPen(ToQColor(mark.Color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (mark.Points.size() == 1)
    p.drawPoint(Centre(mark.Points.front()));
  else
    p.drawPath(path);
}

void PaintStep(QPainter& p, const TMark& mark) {
  const QPointF centre = Centre(mark.Points.front());
  const double r = StepRadius(mark.Width);
  const QColor colour = ToQColor(mark.Color);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(centre, r, r);
  p.setPen(colour.lightness() > 150 ? Qt::black : Qt::white);
  p.setFont(MarkFont(StepFontSize(mark.Width), true));
  p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
             QString::number(mark.Step));
}

}  // namespace

void PaintMark(TBitmap& rows, TPoint origin, const TMark& mark) {
  if (mark.Points.empty() || rows.Empty()) return;
  QImage image(rows.Bits(), rows.Width(), rows.Height(), rows.Stride(), QImage::Format_BGR888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(-origin.X, -origin.Y);
  switch (mark.Kind) {
    case TMarkKind::Rectangle:
      return PaintOutline(p, mark, false);
    case TMarkKind::Ellipse:
      return PaintOutline(p, mark, true);
    case TMarkKind::Line:
      p.setPen(QPen(ToQColor(mark.Color), mark.Width, Qt::SolidLine, Qt::SquareCap));
      return p.drawLine(Centre(mark.Points.front()), Centre(mark.Points.back()));
    case TMarkKind::Arrow:
      return PaintArrow(p, mark);
    case TMarkKind::Pen:
      return PaintPath(p, mark, mark.Width);
    case TMarkKind::Highlighter:
      p.setCompositionMode(QPainter::CompositionMode_Multiply);
      return PaintPath(p, mark, HighlighterWidth(mark.Width));
    case TMarkKind::Text: {
      const TPoint at = mark.Points.front();
      p.setPen(ToQColor(mark.Color));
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

TPoint MeasureMarkText(const std::string& text, int fontSize) {
  const QRectF box =
      QFontMetricsF(MarkFont(fontSize))
          .boundingRect(QRectF(0, 0, 1e6, 1e6), kTextFlags, QString::fromStdString(text));
  return TPoint{int(std::ceil(box.width())), int(std::ceil(box.height()))};
}
