// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PastedPicture.h"

#include "core/Exceptions.h"
#include "picture/JpegImage.h"
#include "picture/PictureFiles.h"
#include "widgets/Clipboard.h"

bool ClipboardHoldsPicture() {
  const TClipboardOffer offer = ClipboardOffer();
  // Only the file's type is looked at, the picture is not decoded, so a later read can still fail.
  if (offer.kind == TClipboardKind::File)
    return PictureTypeOfFile(offer.path) != TPictureType::Unknown;
  return offer.kind == TClipboardKind::Picture;
}

void ReadClipboardPicture(TBitmap& out) {
  // Asked afresh, since another program may have changed the clipboard after ClipboardHoldsPicture
  // answered.
  const TClipboardOffer offer = ClipboardOffer();
  if (offer.kind != TClipboardKind::File) return ClipboardGetBitmap(out);
  const TPictureType type = PictureTypeOfFile(offer.path);
  // Thrown before loading starts, so out is still untouched.
  if (type == TPictureType::Unknown) throw EInvalidGraphic(Msg::InvalidBitmap, {});
  TJPEGImage jpeg;
  LoadPictureFile(offer.path, type, jpeg, out);
}
