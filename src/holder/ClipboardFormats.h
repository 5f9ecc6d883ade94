// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <string>
#include <vector>

// One format of a clipboard's contents: its MIME type and its bytes.
struct TClipboardFormat {
  std::string mimeType;
  std::string bytes;
};

// Which of the offered MIME types are worth keeping after the program ends, in the order they are
// offered again: image/png, image/bmp and image/jpeg first, then every other image type as
// offered. Nothing else: the copy is a picture.
std::vector<std::string> FormatsWorthKeeping(const std::vector<std::string>& offered);

// The stream between the program and the clipboard holder: for each format its MIME type and a
// line feed, its length in decimal and a line feed, then its bytes; the end of the stream ends
// the list.
std::string EncodeClipboardFormats(const std::vector<TClipboardFormat>& formats);
// Reads that stream from fd to its end. False when it is cut short or malformed.
bool ReadClipboardFormats(int fd, std::vector<TClipboardFormat>& formats);
