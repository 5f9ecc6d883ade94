#pragma once
#include <string>

#include "core/Graphics.h"

// The JPEG image object: decodes a file for Open, encodes the picture for Save at the quality set.
class TJPEGImage {
 public:
  int CompressionQuality = 90;  // the component's default; Save sets 84

  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  void Assign(const TBitmap& bitmap) { bitmap_.Assign(bitmap); }
  const TBitmap& Bitmap() const { return bitmap_; }

 private:
  TBitmap bitmap_;
};
