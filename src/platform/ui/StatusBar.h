#pragma once
#include <QWidget>
#include <string>
#include <vector>

class QLabel;

// A status bar made of panels of fixed widths, each with a text of its own. It is a plain widget,
// not QStatusBar, so that menu hints never cover the panels.
class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  TStatusBar(QWidget* parent, std::vector<int> panelWidths, int height);
  int PanelCount() const { return int(panels_.size()); }
  std::string PanelText(int index) const;
  void SetPanelText(int index, const std::string& text);

 private:
  std::vector<QLabel*> panels_;
};
