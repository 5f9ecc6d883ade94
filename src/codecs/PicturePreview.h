#pragma once
// The small picture a file dialog shows for the file under the cursor.
#include <string>

#include "core/Graphics.h"

// Decodes the file for a preview: JPEG files at a reduced scale, bitmap and PNG files whole, each
// within kPreviewMaxBytes. False when there is nothing to show: not a JPEG, bitmap or PNG file by
// its name, damaged, too large for a preview, or not a regular file (refused at once, never waited
// on). Never raises: a preview that fails only stays empty.
bool LoadPicturePreview(const std::string& path, TBitmap& out);
