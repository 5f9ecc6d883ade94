// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LargeMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// The size of the kernel's transparent huge pages on x86-64.
constexpr size_t kHugePage = size_t(2) << 20;

}  // namespace

void TLargeMemoryFree::operator()(uint8_t* p) const {
  std::free(p);
}

TLargeMemory AllocateLarge(size_t bytes, size_t& capacity) {
  const size_t align = bytes >= kHugePage ? kHugePage : 64;
  const size_t rounded = (bytes + align - 1) & ~(align - 1);
  auto* p = static_cast<uint8_t*>(std::aligned_alloc(align, rounded));
  if (!p) return nullptr;
  // Only advice: where the kernel has no huge pages to give, the memory works as before.
  if (align == kHugePage) madvise(p, rounded, MADV_HUGEPAGE);
  capacity = rounded;
  return TLargeMemory(p);
}
