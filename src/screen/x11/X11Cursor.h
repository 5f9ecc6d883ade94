// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <xcb/xcb.h>

#include <string>

#include "core/PointerImage.h"

// The pointer's picture as the server shows it now (XFixes), its position in root pixels. False,
// with one sentence why, when the server has no XFixes or does not answer.
bool ReadX11Cursor(xcb_connection_t* connection, TPointerImage& pointer, std::string& why);
