// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder of the recent captures: where it is, how its files are named, what it holds and what
// is removed from it. Every shown capture is kept there as a PNG file until newer ones push it out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Graphics.h"

// How much the folder keeps: the newest captures, as many as both limits allow.
struct TRecentLimits {
  size_t count = 50;
  uint64_t bytes = uint64_t(1) << 30;
};

// A capture's file name: its time in UTC to the millisecond, so that names sort as the captures
// were taken whatever the time zone did meanwhile ("2026-12-18_03-40-12.345.png"); counter 2 and
// up marks a second capture of the same millisecond ("2026-12-18_03-40-12.345_2.png").
std::string CaptureFileName(int64_t unixMs, int counter = 1);
struct TCaptureName {
  int64_t unixMs = 0;
  int counter = 1;
};
// The time and counter of a name CaptureFileName makes; nothing for any other name.
std::optional<TCaptureName> ParseCaptureFileName(const std::string& name);

struct TRecentCapture {
  std::string path;
  TCaptureName name;
  uint64_t bytes = 0;
};
// The captures in the folder, newest first; files of other names are not captures. Empty when
// the folder is not there or cannot be read.
std::vector<TRecentCapture> ListRecentCaptures(const std::string& folder);

// Removes the captures beyond the limits, oldest first, with their thumbnails; the newest is kept
// whatever its size. Thumbnails whose capture is gone go too.
void PruneRecentCaptures(const std::string& folder, const TRecentLimits& limits);

// The small picture the menu shows for a capture, in a folder of its own beside the captures.
std::string ThumbnailPath(const std::string& capturePath);
// The thumbnail's size: the picture's shape within size x size pixels, at least 1 x 1.
struct TThumbnailSize {
  int32_t width, height;
};
TThumbnailSize ThumbnailSize(int32_t width, int32_t height, int32_t size);
inline constexpr int32_t kThumbnailSide = 64;
// Reads a capture's thumbnail, within the preview's memory budget; false when it is missing or
// damaged (the menu then shows none). Never raises.
bool LoadThumbnail(const std::string& capturePath, TBitmap& out);

// A capture as the menu lists it, in the chosen language: its local time
// ("2026-12-18 04:40:12") and the file's size, in KB below a megabyte, else in MB to a tenth with
// the locale's decimal separator ("1,5 MB").
std::string RecentCaptureText(const TRecentCapture& capture);
std::string FileSizeText(uint64_t bytes);

// path with the home folder written as "~", as the status bar shows where a capture is kept.
std::string PathFromHome(const std::string& path, const std::string& home);
