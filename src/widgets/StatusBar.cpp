#include "widgets/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

// Draws its text cut to its width, so that it asks the layout for no room of its own.
class TStatusBar::TMessage : public QWidget {
 public:
  explicit TMessage(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  QString text;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect room = rect().adjusted(4, 0, 0, 0);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text, Qt::ElideMiddle, room.width()));
  }
};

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
  message_ = new TMessage(this);
  layout->addWidget(message_, 1);
}

std::string TStatusBar::MessageText() const {
  return message_->text.toStdString();
}

void TStatusBar::SetMessageText(const std::string& text) {
  message_->text = QString::fromStdString(text);
  message_->update();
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
