/*
 * Reads a whole regular file into one heap buffer and reports failure through the result's status.
 * Returns that set no status hand back the default one.
 */
#include "platform/CodecFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <new>

namespace {

// Closes the descriptor on every return path.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

PictureFileBytes ReadPictureFile(const std::string& path) {
  using Status = PictureFileBytes::Status;
  PictureFileBytes result;
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return result;
  struct stat st {};
  // A folder can also be opened read-only, and st_size gives a content length only for regular
  // files.
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return result;
  if (uint64_t(st.st_size) > kMaxPictureFileBytes) {
    result.status = Status::kTooLarge;
    return result;
  }
  const size_t expected = size_t(st.st_size);
  // Default-initialised: the read fills it, so no pass is spent zeroing.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[expected ? expected : 1]);
  if (!buffer) {
    result.status = Status::kTooLarge;
    return result;
  }
  size_t done = 0;
  while (done < expected) {
    ssize_t n = ::read(file.fd, buffer.get() + done, expected - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return result;
    }
    if (n == 0) break;  // the file shrank meanwhile: decode what is there
    done += size_t(n);
  }
  // Set only after the loop, so a read error midway discards the partial buffer.
  result.status = Status::kOk;
  result.data = std::move(buffer);
  // The bytes actually read; an empty file gives 0 with a non-null buffer.
  result.size = done;
  return result;
}
