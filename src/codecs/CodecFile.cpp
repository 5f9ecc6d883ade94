/*
 * Loads a whole picture file into one heap buffer, reporting excess size or failed allocation as a
 * status and open or read errors as exceptions.
 */
#include "codecs/CodecFile.h"

#include <unistd.h>
#include <cerrno>
#include <new>

#include "files/FileRead.h"

PictureFileBytes ReadPictureFile(const std::string& path) {
  using Status = PictureFileBytes::Status;
  PictureFileBytes result;
  ReadableFile file(path);
  if (!file.IsOpen()) throw file.OpenError();
  if (file.Size() > kMaxPictureFileBytes) {
    result.status = Status::kTooLarge;
    return result;
  }
  const size_t expected = size_t(file.Size());
  // Default-initialised: the read fills it, so no pass is spent zeroing.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[expected ? expected : 1]);
  // Running out of memory gets the same status as an oversized file, not an exception.
  if (!buffer) {
    result.status = Status::kTooLarge;
    return result;
  }
  size_t done = 0;
  while (done < expected) {
    ssize_t n = ::read(file.Fd(), buffer.get() + done, expected - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw file.ReadError(errno);
    }
    if (n == 0) break;  // the file shrank meanwhile: decode what is there
    done += size_t(n);
  }
  result.status = Status::kOk;
  result.data = std::move(buffer);
  // The bytes actually read, which may be below the buffer's size; an empty file gives 0 with
  // non-null data.
  result.size = done;
  return result;
}
