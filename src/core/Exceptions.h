#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageTexts.h"

// The failures the program reports. Each carries the text the user sees in the error box: a text
// as it stands, or one of the program's messages with its arguments, made in the language chosen
// when it is shown. what() is always English.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  Exception(const TMessageText& text, std::vector<std::string> args)
      : std::runtime_error(EnglishMessageText(text, args)), text_(&text), args_(std::move(args)) {}
  std::string Message() const { return text_ ? MessageText(*text_, args_) : what(); }

 private:
  const TMessageText* text_ = nullptr;
  std::vector<std::string> args_;
};

// A picture that cannot be read (damaged BMP, no bitmap on the clipboard).
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& path) : Exception(Msg::CannotOpenFile, {path}) {}
  // The system's reason (strerror) after the path.
  EFOpenError(const std::string& path, const std::string& reason)
      : Exception(Msg::CannotOpenFileBecause, {path, reason}) {}
  // One of the program's "Cannot open file" messages, the path first.
  EFOpenError(const TMessageText& text, std::vector<std::string> args)
      : Exception(text, std::move(args)) {}
};

class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& path) : Exception(Msg::CannotCreateFile, {path}) {}
  // The system's reason (strerror) after the path.
  EFCreateError(const std::string& path, const std::string& reason)
      : Exception(Msg::CannotCreateFileBecause, {path, reason}) {}
  // One of the program's "Cannot create file" messages, the path first.
  EFCreateError(const TMessageText& text, std::vector<std::string> args)
      : Exception(text, std::move(args)) {}
};

// libjpeg's fatal errors, numbered by libjpeg's message code.
class EJPEG : public Exception {
 public:
  explicit EJPEG(int code) : Exception(Msg::JpegError, {std::to_string(code)}), code_(code) {}
  // libjpeg's own text after the number.
  EJPEG(int code, const std::string& reason)
      : Exception(Msg::JpegErrorBecause, {std::to_string(code), reason}), code_(code) {}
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
inline constexpr const char* kInvalidBitmapMessage = Msg::InvalidBitmap.english;
// Every reader's refusal of a file that ends before its picture is complete.
inline constexpr const char* kPictureEndsEarlyMessage = Msg::PictureEndsEarly.english;
