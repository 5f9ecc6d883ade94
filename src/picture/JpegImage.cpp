/*
 * Hands loading and saving to the JPEG codec, with bitmap_ holding the pixels.
 */
#include "picture/JpegImage.h"

#include "codecs/JpegCodec.h"

void TJPEGImage::LoadFromFile(const std::string& path) {
  LoadJpegFromFile(path, bitmap_);
}

void TJPEGImage::SaveToFile(const std::string& path) const {
  SaveJpegToFile(bitmap_, path, CompressionQuality);
}
