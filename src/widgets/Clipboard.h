#pragma once
#include <functional>
#include <string>

#include "core/Graphics.h"

class QObject;

// The system clipboard's picture, shared with every other program.

// Empties the clipboard and offers the bitmap's rows on it (taken over, not copied) as PNG, BMP,
// JPEG and Qt's image; each is encoded only when a program asks for it.
void ClipboardSetBitmap(TBitmap bitmap);

// What the clipboard holds that may be a picture, the best of it, known from the formats offered
// without fetching the picture.
enum class TClipboardKind {
  None,
  Picture,  // this program's rows, PNG, JPEG or BMP data, or a Qt program's image
  File,     // a local file named by a copied file list (text/uri-list): the first one
};
struct TClipboardOffer {
  TClipboardKind kind = TClipboardKind::None;
  std::string path;  // File: the file's local path
};
TClipboardOffer ClipboardOffer();

// The clipboard's picture as 24-bit rows: this program's own copy as it is, else PNG, JPEG or BMP
// data (in that order) through the program's readers, else a Qt program's image. EInvalidGraphic
// when it holds none; a reader's exceptions for damaged data or a picture too large for the
// memory; out is replaced only on success. A named file is not read here.
void ClipboardGetBitmap(TBitmap& out);

// Calls changed, while context lives, whenever any program changes the clipboard.
void WatchClipboard(QObject* context, std::function<void()> changed);
