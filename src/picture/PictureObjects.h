#pragma once
#include <memory>
#include <string>

#include "core/Graphics.h"
#include "core/Types.h"
#include "picture/JpegImage.h"

// The main window's module-level objects, all in one place. They are made when the program starts
// (before the main window) and the bitmaps and the JPEG object are released when the window goes.

// Bound to the screen for the length of one grab.
struct TScreenCanvas {
  bool Bound = false;
};

extern TScreenCanvas ScreenCanvas;
extern std::unique_ptr<TBitmap> UndoBitmap;  // the snapshot for Undo; also Open's and Save's bitmap
extern std::unique_ptr<TBitmap> WorkBitmap;  // scratch for results before they are shown
extern std::unique_ptr<TBitmap> ScreenBitmap;  // the frozen screen while a region is chosen
extern std::unique_ptr<TJPEGImage> JpegImage;
extern std::string ProgramTitle;
extern std::string PictureFileName;
extern std::string FileExtension;
extern std::string HotKeyWarning;
extern std::string LanguageName;
extern TRect ClipboardRect;

// Makes the objects as at program start (any left from before are replaced).
void CreatePictureObjects();
// Releases what the main window's destruction releases.
void ReleasePictureObjects();
