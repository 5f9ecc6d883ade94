// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture a Paste takes from the clipboard, put there by any program.
#include "core/Graphics.h"

// Whether the clipboard holds a picture: picture data, or a copied file of a type Open reads.
bool ClipboardHoldsPicture();
// The clipboard's picture as 24-bit rows; a copied file is read as Open reads it, with its limits.
// EInvalidGraphic when there is none; the readers' exceptions when it cannot be read. out is
// replaced only on success.
void ReadClipboardPicture(TBitmap& out);
