/*
 * Lays out sunken labels of fixed width from left to right and reads or sets their texts by index.
 */
#include "platform/ui/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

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
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    panels_.push_back(label);
  }
  // Takes up the spare width, which keeps the panels together at the left.
  layout->addStretch(1);
}

// An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
// throws too.
std::string TStatusBar::PanelText(int index) const {
  return panels_.at(size_t(index))->text().toStdString();
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
  panels_.at(size_t(index))->setText(QString::fromStdString(text));
}
