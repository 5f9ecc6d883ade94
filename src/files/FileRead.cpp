/*
 * Opens regular files for reading and keeps the reason when one is refused. The ReadableFile
 * constructor does not report failure itself: it records a descriptor and size, a kind or an error
 * number, so callers check IsOpen first and ask OpenError for the message. ReadWholeFile builds on
 * it and answers only true or false.
 */
#include "files/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

const TMessageText* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return &Msg::CannotOpenFolder;
  if (S_ISFIFO(mode)) return &Msg::CannotOpenPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return &Msg::CannotOpenDevice;
  if (S_ISSOCK(mode)) return &Msg::CannotOpenSocket;
  return &Msg::CannotOpenOther;
}

}  // namespace

ReadableFile::ReadableFile(const std::string& path) : path_(path) {
  struct stat st {};
  // Looked at before opening, since opening a device may do something by itself.
  if (::stat(path.c_str(), &st) != 0) {
    error_ = errno;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    kind_ = KindOf(st.st_mode);
    return;
  }
  // Should a pipe take the file's place meanwhile, the non-blocking open still returns at once and
  // the second look refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  const bool looked = ::fstat(fd, &st) == 0;
  // If the second look itself fails, neither kind_ nor error_ is set and OpenError names just the
  // path.
  if (!looked || !S_ISREG(st.st_mode)) {
    if (looked) kind_ = KindOf(st.st_mode);
    ::close(fd);
    return;
  }
  fd_ = fd;
  // Taken from the descriptor, so it belongs to the file really opened.
  size_ = uint64_t(st.st_size);
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ReadableFile::Release() {
  const int fd = fd_;
  // The destructor then leaves the descriptor alone, and IsOpen turns false.
  fd_ = -1;
  return fd;
}

EFOpenError ReadableFile::OpenError() const {
  if (kind_) return EFOpenError(*kind_, {path_});
  if (error_) return EFOpenError(path_, std::strerror(error_));
  return EFOpenError(path_);
}

EFOpenError ReadableFile::ReadError(int error) const {
  return EFOpenError(path_, std::strerror(error));
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes) {
  ReadableFile file(path);
  // Refusals here leave bytes untouched; a failure further down leaves it with what was read so
  // far.
  if (!file.IsOpen() || file.Size() > maxBytes) return false;
  bytes.clear();
  bytes.reserve(size_t(file.Size()));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(file.Fd(), buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before it gave data, so it is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    // Checked again because the file may have grown since its size was taken.
    if (bytes.size() + size_t(n) > maxBytes) return false;
    bytes.append(buf, size_t(n));
  }
  return true;
}
