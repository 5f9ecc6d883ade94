#include "platform/ui/WindowFront.h"

#include <QWidget>

void BringWindowToFront(QWidget* window) {
  // A plain show() leaves a minimised window iconic; showNormal() brings it back.
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
}
