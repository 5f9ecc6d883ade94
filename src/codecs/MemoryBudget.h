#pragma once
// How much memory a decoded picture may take. The decoders ask before they allocate it, so that a
// small file whose header claims a huge picture is refused instead of exhausting the memory.
#include <cstdint>
#include <functional>

// The program holds this many copies of the working picture at once: the view, the undo snapshot,
// the work copy and the picture file's object.
inline constexpr uint64_t kWorkingPictureCopies = 4;
// The most the working pictures may take, whatever the system has free. The largest picture within
// the size limits needs 3 GiB for its copies, and fits.
inline constexpr uint64_t kMemoryCap = uint64_t(4) << 30;
// A picture decoded for a preview takes at most this much.
inline constexpr uint64_t kPreviewMaxBytes = uint64_t(8) << 20;

// What a picture is decoded for.
enum class PictureUse {
  kWorking,  // opened to work on: all its copies must fit in MemoryBudget()
  kPreview,  // shown small in a file dialog: one copy, within kPreviewMaxBytes
};

// The bytes one picture's rows take (24 bits a pixel, rows padded to 4 bytes). The size must be
// within the picture size limits (PictureSizeAllowed).
uint64_t PictureBytes(int64_t width, int64_t height);

// The memory the system could give now: MemAvailable in /proc/meminfo, or kMemoryCap when that
// cannot be read.
uint64_t AvailableMemory();
// Replaces where AvailableMemory's answer comes from, for tests; an empty function restores
// /proc/meminfo.
void SetAvailableMemorySource(std::function<uint64_t()> source);

// What the working pictures may take: the smaller of AvailableMemory() and kMemoryCap.
uint64_t MemoryBudget();

// Raises EOutOfResources when a picture of this size does not fit its use, e.g. "The picture is
// too large to open: 16000 x 16000 pixels need 2.9 GB of memory, but only 2.0 GB are available".
void RequirePictureMemory(int64_t width, int64_t height, PictureUse use = PictureUse::kWorking);
