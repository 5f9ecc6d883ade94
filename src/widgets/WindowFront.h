#pragma once
#include <string>
class QWidget;

// Shows a window, restores it when minimised, raises it and gives it the keyboard. A Wayland
// compositor gives the keyboard only with an activation token: activationToken, when the request
// came with one (from another process the user started), else one the toolkit asks for.
void BringWindowToFront(QWidget* window, const std::string& activationToken = {});
