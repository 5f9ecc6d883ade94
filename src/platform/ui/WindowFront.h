#pragma once
class QWidget;

// Shows a window, restores it when minimised, raises it and gives it the keyboard.
void BringWindowToFront(QWidget* window);
