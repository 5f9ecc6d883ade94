#include "picture/PictureObjects.h"

TScreenCanvas ScreenCanvas;
std::unique_ptr<TBitmap> UndoBitmap;
std::unique_ptr<TBitmap> WorkBitmap;
std::unique_ptr<TBitmap> ScreenBitmap;
std::unique_ptr<TJPEGImage> JpegImage;
std::string ProgramTitle;
std::string PictureFileName;
std::string FileExtension;
std::string HotKeyWarning;
std::string LanguageName;
TRect ClipboardRect;

void CreatePictureObjects() {
  ScreenCanvas = TScreenCanvas{};
  UndoBitmap = std::make_unique<TBitmap>();
  WorkBitmap = std::make_unique<TBitmap>();
  ScreenBitmap = std::make_unique<TBitmap>();
  ProgramTitle.clear();
  PictureFileName.clear();
  FileExtension.clear();
  HotKeyWarning.clear();
  LanguageName.clear();
  JpegImage = std::make_unique<TJPEGImage>();
  ClipboardRect = TRect{};
}

void ReleasePictureObjects() {
  UndoBitmap.reset();
  WorkBitmap.reset();
  JpegImage.reset();
}

namespace {
// Unit initialization: the objects exist before the main routine runs.
const bool created = (CreatePictureObjects(), true);
}  // namespace
