#pragma once
#include <QIcon>
#include <vector>

// The 12 images of the main window's image list: the desktop's icon theme where it has them, and
// small drawn pictures where it does not, so that a bare machine still shows icons.
std::vector<QIcon> MakeImageList();
// The program's own icon.
QIcon ProgramIcon();
