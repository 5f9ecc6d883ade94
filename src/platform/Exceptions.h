#pragma once
#include <stdexcept>
#include <string>

// The failures the program reports. Each carries the exact text the user sees in the error box.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A picture that cannot be read (damaged BMP, no bitmap on the clipboard).
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}
};

class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& path) : Exception("Cannot create file " + path) {}
};

// libjpeg's fatal errors, numbered by libjpeg's message code.
class EJPEG : public Exception {
 public:
  explicit EJPEG(int code) : Exception("JPEG error #" + std::to_string(code)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// Text that does not convert to a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// A picture too large for memory or for the size limits.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// Messages shared by more than one reader.
inline constexpr const char* kInvalidBitmapMessage = "Bitmap image is not valid";
