// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QMainWindow;
class QToolBar;

// A tool bar of the window's top row, named name, as all of the window's tool bars are: fixed in
// place, 30 pixels high, with 16-pixel pictures.
QToolBar* AddWindowToolBar(QMainWindow* window, const char* name);
