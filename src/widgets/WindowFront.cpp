#include "widgets/WindowFront.h"

#include <QGuiApplication>
#include <QWidget>

void BringWindowToFront(QWidget* window, const std::string& activationToken) {
  // Qt's Wayland platform takes the token from the environment at the next activation, once.
  if (!activationToken.empty() && QGuiApplication::platformName().startsWith("wayland"))
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
  // A plain show() leaves a minimised window iconic; showNormal() brings it back.
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
}
