// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ToolBars.h"

#include <QMainWindow>
#include <QToolBar>

QToolBar* AddWindowToolBar(QMainWindow* window, const char* name) {
  // The window is the bar's parent and deletes it, so the caller gets a pointer it does not own.
  auto* bar = new QToolBar(window);
  bar->setObjectName(name);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setFixedHeight(30);
  bar->setIconSize(QSize(16, 16));
  window->addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}
