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
  // A text after the panels, in whatever room the bar has left: it never widens the window, and a
  // text longer than the room loses its middle to "…" (a path keeps its start and its file name).
  std::string MessageText() const;
  void SetMessageText(const std::string& text);

 private:
  class TMessage;
  std::vector<QLabel*> panels_;
  TMessage* message_;
  std::vector<int> widths_;
};
