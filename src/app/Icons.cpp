#include "app/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <span>

namespace {

struct IconSpec {
  const char* theme;    // the icon theme's name for the same meaning
  const char* picture;  // ours, icons/<picture>.svg among the program's resources
};

// Image 0 belongs to no action; 1 to 11 follow the action table.
const IconSpec kIcons[12] = {
    {"applets-screenshooter", "tolvane"},
    {"document-open", "open"},
    {"document-save", "save"},
    {"document-save-as", "save-as"},
    {"document-print", "print"},
    {"application-exit", "exit"},
    {"help-contents", "help-contents"},
    {"help-about", "help-about"},
    {"edit-undo", "undo"},
    {"edit-cut", "cut"},
    {"edit-copy", "copy"},
    {"edit-paste", "paste"},
};

// The sizes menus and tool bars ask for, and those title bars, task bars and switchers ask of the
// program's icon (every size goes to the window manager with each window, so the list stops at
// 128). QIcon scales from the nearest size; its pixmap engine also greys out disabled buttons,
// which a plain SVG engine of our own would not.
constexpr int kActionSizes[] = {16, 22, 24, 32, 48};
constexpr int kProgramSizes[] = {16, 22, 24, 32, 48, 64, 128};

QIcon Drawn(const char* picture, std::span<const int> sizes) {
  QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture)));
  QIcon icon;
  for (int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

std::vector<QIcon> MakeImageList() {
  std::vector<QIcon> list;
  for (const auto& spec : kIcons)
    list.push_back(QIcon::fromTheme(QString::fromLatin1(spec.theme), OwnIcon(spec.picture)));
  return list;
}

QIcon OwnIcon(const char* picture) {
  return Drawn(picture, kActionSizes);
}

QIcon ProgramIcon() {
  return Drawn("tolvane", kProgramSizes);
}
