#pragma once
#include <QIcon>
#include <vector>

// The 12 images of the main window's image list: the desktop's icon theme where it has a picture
// for the same action, and our own (icons/*.svg, built into the program) where it has none, so that
// a bare machine shows the same set.
std::vector<QIcon> MakeImageList();
// One of our own pictures (icons/<picture>.svg), at the sizes menus and tool bars ask for; the
// mark-up tools have no counterpart in the icon themes, so they always show ours.
QIcon OwnIcon(const char* picture);
// The program's own icon (icons/tolvane.svg, also installed for the desktop's menus).
QIcon ProgramIcon();
