// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names of files the program makes by itself, with no dialog: a pattern with date and time fields,
// and a number that tells apart two files of the same name.
#include <ctime>
#include <string>

// The pattern with its strftime fields ("%Y-%m-%d_%H-%M-%S") filled in from time. The result must
// be a plain name in its folder: one that is empty, holds "/" or a control character, starts with
// "." (hidden, or a way up) or is longer than 255 bytes is refused with Msg::UnsafeFileName naming
// the pattern.
std::string ExpandFileNamePattern(const std::string& pattern, const std::tm& time);

// The number-th name of path: path itself for 1, else "_<number>" before the extension of its last
// part ("shot.png": "shot_2.png", "shot_3.png" ...).
std::string NumberedFileName(const std::string& path, int number);
