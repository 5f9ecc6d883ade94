#pragma once
#include "core/Graphics.h"
#include "core/Types.h"

// Copies the part screenRect of a picture of the screen whose top-left pixel is at origin (screen
// coordinates) onto targetRect of target, one to one; pixels of screenRect off the picture come
// out black. Both pictures are 24-bit.
void CopyScreenPart(const TBitmap& picture, TPoint origin, TBitmap& target, const TRect& screenRect,
                    const TRect& targetRect);
