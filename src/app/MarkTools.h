// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark-up bar's choices, each described once: the tools with their keys, the palette, the
// widths and font sizes. The bar, its language keys and the settings file are made from them.
#include <span>

#include "core/Types.h"
#include "marks/MarkEditor.h"

struct TMarkToolRow {
  TTool tool;
  // The name the language files key its texts by ("<name>->Caption", "<name>->Hint").
  const char* name;
  // Its name in the settings file.
  const char* setting;
  // The designed texts (English); a language file replaces them.
  const char* caption;
  const char* hint;
  // Its key, a letter without modifiers, window-wide.
  char key;
  // Its picture, icons/<picture>.svg.
  const char* picture;
};

struct TMarkColorRow {
  const char* name;  // as the language files key its caption
  const char* caption;
  TColor color;
};

// In the bar's order; each tool once.
std::span<const TMarkToolRow> MarkToolRows();
const TMarkToolRow& MarkToolRow(TTool tool);
std::span<const TMarkColorRow> MarkPalette();
std::span<const int> MarkWidths();
std::span<const int> MarkFontSizes();
