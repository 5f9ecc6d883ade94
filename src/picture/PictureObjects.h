#pragma once
#include <memory>
#include <string>

#include "core/Graphics.h"

// The module-level objects that the main window shares with what lies outside its picture (the
// working picture, its snapshot and its file are the picture document's). They are made when the
// program starts, before the main window.

// Bound to the screen for the length of one grab.
struct TScreenCanvas {
  bool Bound = false;
};

extern TScreenCanvas ScreenCanvas;
extern std::unique_ptr<TBitmap> ScreenBitmap;  // the frozen screen while a region is chosen
extern std::string ProgramTitle;
extern std::string HotKeyWarning;
extern std::string LanguageName;

// Makes the objects as at program start (any left from before are replaced).
void CreatePictureObjects();
