// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the main window (and of the boxes it opens) that a language file replaces.
#include <string>
#include <vector>

// Their keys in the [Interface] section, in the order they are read: the window's caption and
// the file dialogs' filters, the command table's captions and hints in menu order, the About
// box, the Resize dialog, the region overlay's hint. The language files hold exactly these, in this
// order.
const std::vector<std::string>& LanguageKeys();
