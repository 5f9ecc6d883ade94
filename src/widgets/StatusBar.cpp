#include "widgets/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

TStatusBar::TStatusBar(QWidget* parent, std::vector<int> panelWidths, int height)
    : QWidget(parent) {
  setFixedHeight(height);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  for (int width : panelWidths) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFixedWidth(width);
    widths_.push_back(width);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    panels_.push_back(label);
  }
  layout->addStretch(1);
}

std::string TStatusBar::PanelText(int index) const {
  return panels_.at(size_t(index))->text().toStdString();
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
  QLabel* panel = panels_.at(size_t(index));
  panel->setText(QString::fromStdString(text));
  // A panel keeps its designed width and grows to show a longer text whole. The text's own width
  // is asked with no width fixed, which the label's size hint would otherwise keep.
  panel->setMinimumWidth(0);
  panel->setFixedWidth(std::max(widths_.at(size_t(index)), panel->sizeHint().width()));
}
