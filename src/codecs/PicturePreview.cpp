#include "codecs/PicturePreview.h"

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/MemoryBudget.h"
#include "codecs/PngCodec.h"
#include "core/SysUtils.h"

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
