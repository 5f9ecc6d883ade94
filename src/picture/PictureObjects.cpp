#include "picture/PictureObjects.h"

TScreenCanvas ScreenCanvas;
std::unique_ptr<TBitmap> ScreenBitmap;
std::string ProgramTitle;
std::string HotKeyWarning;
std::string LanguageName;

void CreatePictureObjects() {
  ScreenCanvas = TScreenCanvas{};
  ScreenBitmap = std::make_unique<TBitmap>();
  ProgramTitle.clear();
  HotKeyWarning.clear();
  LanguageName.clear();
}

namespace {
// Unit initialization: the objects exist before the main routine runs.
const bool created = (CreatePictureObjects(), true);
}  // namespace
