#include "app/CaptureKinds.h"

int CaptureKindId(const std::string& kind) {
  for (size_t i = 0; i < kCaptureKinds.size(); ++i)
    if (kind == kCaptureKinds[i]) return int(i);
  return -1;
}

std::string CaptureKindList() {
  std::string list;
  for (size_t i = 0; i < kCaptureKinds.size(); ++i) {
    if (i > 0) list += i + 1 == kCaptureKinds.size() ? " or " : ", ";
    list += kCaptureKinds[i];
  }
  return list;
}
