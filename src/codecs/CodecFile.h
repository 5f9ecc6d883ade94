#pragma once
// Reading a picture file whole for the decoders. Internal to the codecs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Larger than any file a picture within the size limits needs, with room for trailing data.
inline constexpr size_t kMaxPictureFileBytes = size_t(2) << 30;

struct PictureFileBytes {
  enum class Status { kOk, kTooLarge };
  Status status = Status::kTooLarge;
  std::unique_ptr<uint8_t[]> data;  // left uninitialised beyond size
  size_t size = 0;
};

// Reads a regular file of at most kMaxPictureFileBytes straight into one buffer. Raises
// ReadableFile's EFOpenError when the file cannot be opened or is not a regular file.
PictureFileBytes ReadPictureFile(const std::string& path);
