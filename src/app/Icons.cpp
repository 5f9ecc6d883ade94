#include "app/Icons.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct IconSpec {
  const char* theme;
  const char* glyph;
  QColor colour;
};

// Image 0 belongs to no action; 1 to 11 follow the action table.
const IconSpec kIcons[12] = {
    {"applets-screenshooter", "T", QColor(90, 90, 90)},
    {"document-open", "O", QColor(200, 150, 30)},
    {"document-save", "S", QColor(40, 90, 180)},
    {"document-save-as", "A", QColor(40, 130, 180)},
    {"document-print", "P", QColor(80, 80, 80)},
    {"application-exit", "X", QColor(190, 40, 40)},
    {"help-contents", "?", QColor(40, 140, 70)},
    {"help-about", "i", QColor(40, 110, 160)},
    {"edit-undo", "U", QColor(130, 80, 160)},
    {"edit-cut", "C", QColor(160, 70, 70)},
    {"edit-copy", "C", QColor(70, 110, 160)},
    {"edit-paste", "V", QColor(150, 110, 50)},
};

QIcon Drawn(const char* glyph, const QColor& colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(colour.darker(140));
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(size * 3 / 4);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(glyph));
  return QIcon(pixmap);
}

}  // namespace

std::vector<QIcon> MakeImageList() {
  std::vector<QIcon> list;
  for (const auto& spec : kIcons)
    list.push_back(
        QIcon::fromTheme(QString::fromLatin1(spec.theme), Drawn(spec.glyph, spec.colour, 16)));
  return list;
}

QIcon ProgramIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A camera: body, lens, shutter button.
  p.setBrush(QColor(60, 60, 70));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 9, 28, 19), 4, 4);
  p.drawRect(QRectF(10, 5, 10, 5));
  p.setBrush(QColor(120, 180, 230));
  p.drawEllipse(QPointF(16, 18.5), 6.5, 6.5);
  p.setBrush(QColor(230, 80, 60));
  p.drawEllipse(QPointF(25, 12.5), 1.8, 1.8);
  return QIcon(pixmap);
}
