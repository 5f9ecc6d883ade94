#pragma once
#include <QDialog>
#include <QLabel>
#include <functional>
#include <string>

class QFrame;
class QPushButton;

// The About box: program name, what it does, author, contact and the web page as a link.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProgTitle;
  QLabel* About;
  QLabel* LabelAuthor;
  QLabel* LabelEmail;
  QLabel* LabelSite;
  QPushButton* OKButton;

  std::string Caption() const { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
  // The line that says what the program does.
  std::string AboutLine() const { return About->text().toStdString(); }
  void SetAboutLine(const std::string& line);

  void LabelSiteMouseMove();
  void Panel1MouseMove();
  void LabelSiteMouseDown();

  // Opens an address in the desktop's browser; replaceable for tests.
  static std::function<void(const std::string& url)> OpenUrl;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Only web addresses are handed to the desktop: anything else could name a local program or file.
bool IsWebAddress(const std::string& url);
