#include "platform/PicturePreview.h"

#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "platform/MemoryBudget.h"
#include "platform/PngCodec.h"
#include "platform/SysUtils.h"

bool LoadPicturePreview(const std::string& path, TBitmap& out) {
  const std::string ext = AnsiLowerCase(ExtractFileExt(path));
  TBitmap picture;
  try {
    if (ext == ".bmp")
      LoadBmpFromFile(path, picture, PictureUse::kPreview);
    else if (ext == ".png")
      LoadPngFromFile(path, picture, PictureUse::kPreview);
    else if (ext == ".jpg" || ext == ".jpeg")
      LoadJpegPreviewFromFile(path, picture);
    else
      return false;
  } catch (...) {
    // Whatever went wrong, the user sees it when opening the file; the preview just stays empty.
    return false;
  }
  if (picture.Empty()) return false;
  out.Swap(picture);
  return true;
}
