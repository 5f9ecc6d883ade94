#pragma once
// Opening files for reading: the one rule every reader follows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Exceptions.h"

// A regular file, open for reading. A name the user picks may also be a named pipe, a device, a
// socket or a folder: opening a pipe waits for a writer and a device's data may never end, so
// anything but a regular file is refused, at once and without reading from it.
class ReadableFile {
 public:
  explicit ReadableFile(const std::string& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The file's size when it was opened.
  uint64_t Size() const { return size_; }
  // Hands the descriptor over to the caller, who closes it.
  int Release();
  // Why the file is not open, for the user: "Cannot open file <path>", followed by what the name
  // is when it is not a regular file, e.g. "(a named pipe, not a file)", or else by the system's
  // reason, e.g. ": No such file or directory".
  EFOpenError OpenError() const;
  // A read that failed with the system's error number: "Cannot open file <path>: <reason>".
  EFOpenError ReadError(int error) const;

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  const TMessageText* kind_ = nullptr;  // what the name is, when it is not a regular file
  int error_ = 0;                       // why it could not be opened, when the system said no
};

// Reads a whole file. False when it cannot be opened as a ReadableFile or read, or is larger than
// maxBytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes);
