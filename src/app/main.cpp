// The program's entry: the application object, the four forms, the message loop.
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>

#include "app/Forms.h"
#include "app/Tolvane1.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/ui/Application.h"

namespace {

bool DisplayReachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;  // the user chose a platform; let Qt say what it thinks
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayReachable()) {
    std::fprintf(
        stderr,
        "Tolvane needs a graphical display, and none was found (DISPLAY is not set); to run it "
        "on a virtual display, use: xvfb-run -a ./scripts/run.sh\n");
    return 1;
  }
  // One screen pixel is one picture pixel.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  FormatSettings.DecimalSeparator = QLocale::system().decimalPoint().at(0).toLatin1();
  if (FormatSettings.DecimalSeparator == 0) FormatSettings.DecimalSeparator = '.';

  // Closing the main window in any way (Exit, Esc, the close box) ends the message loop.
  struct CloseWatcher : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close)
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
      return false;
    }
  } closeWatcher;
  try {
    CreateApplicationForms();
    Application->MainForm = Form1;
    Form1->installEventFilter(&closeWatcher);
    Form1->show();
    app.exec();
    Form1->removeEventFilter(&closeWatcher);
    RunGuarded([] { Form1->FormDestroy(); });
    DestroyApplicationForms();
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  }
  return 0;
}
