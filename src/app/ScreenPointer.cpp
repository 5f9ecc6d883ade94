// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScreenPointer.h"

#include "core/PointerImage.h"
#include "screen/ScreenPlatform.h"

std::string DrawScreenPointer(TBitmap& picture, TPoint origin) {
  TPointerImage pointer;
  const std::string why = ScreenPlatform().ReadPointer(pointer);
  // An empty reason means the pointer was read. Otherwise drawing is skipped and the caller
  // decides whether the reason matters.
  if (why.empty()) DrawPointer(picture, origin, pointer);
  return why;
}
