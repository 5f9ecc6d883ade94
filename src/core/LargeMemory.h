// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for large buffers (pictures, encoded files): put on huge pages, since fresh memory
// otherwise costs one fault every 4 KB, which for a 4K picture is most of the time a copy of it
// takes (measured: about 130 ms against 3 ms on a busy machine).
#include <cstddef>
#include <cstdint>
#include <memory>

struct TLargeMemoryFree {
  void operator()(uint8_t* p) const;
};
using TLargeMemory = std::unique_ptr<uint8_t[], TLargeMemoryFree>;

// At least bytes of uninitialised memory, 64-byte aligned (the pixel loops' aligned vector loads),
// on huge pages where it is large enough for them; capacity gets what was given. Null when there
// is not enough memory.
TLargeMemory AllocateLarge(size_t bytes, size_t& capacity);
