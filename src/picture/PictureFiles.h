#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Graphics.h"
#include "picture/JpegImage.h"

// Picture file types, told by the lower-cased extension.
enum class TPictureType { Jpeg, Bmp, Png, Icon, Unknown };
TPictureType PictureTypeOf(const std::string& lowerExtension);
// The type of a file by its name's extension, in any letter case.
TPictureType PictureTypeOfFile(const std::string& path);
// Whether Save writes this type (icons are read only).
bool CanSavePictureType(TPictureType type);

// Reads a picture file of a type Open knows into Out, as 24-bit rows. JPEG goes through the JPEG
// object. Out is left as it was when reading fails.
void LoadPictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg, TBitmap& out);
// Reads picture data of a type Open knows (a dropped picture), with the readers and limits of
// the files. Out is left as it was when reading fails.
void LoadPictureData(const uint8_t* data, size_t size, TPictureType type, TBitmap& out);

// The bytes Save writes for a PNG file of picture, for a stream that is no file (standard output).
std::string PngFileBytes(const TBitmap& picture);

// Writes Picture in the type of the name; the JPEG object encodes at kJpegSaveQuality.
void SavePictureFile(const std::string& path, TPictureType type, TJPEGImage& jpeg,
                     const TBitmap& picture);
// The bytes of a file of that type holding the picture, as SavePictureFile writes it; a type
// Save does not write raises Msg::CannotCreateUnknownType naming path.
std::string PictureFileBytes(const std::string& path, TPictureType type, const TBitmap& picture);
