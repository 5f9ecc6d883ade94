#pragma once
#include <QWidget>
#include <string>
#include <vector>

class QLabel;

// A status bar made of panels, each with a text of its own and a designed width that it widens to
// when its text needs more. It is a plain widget, not QStatusBar, so that menu hints never cover
// the panels.
class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  TStatusBar(QWidget* parent, std::vector<int> panelWidths, int height);
  int PanelCount() const { return int(panels_.size()); }
  std::string PanelText(int index) const;
  void SetPanelText(int index, const std::string& text);

 private:
  std::vector<QLabel*> panels_;
  std::vector<int> widths_;
};
