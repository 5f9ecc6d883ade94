#include <cstring>

#include "pixels/Filters.h"

void Pixelize(TBitmap& picture) {
  constexpr int kBlock = 4;
  const int blocksAcross = picture.Width() / kBlock, blocksDown = picture.Height() / kBlock;
  if (blocksAcross == 0 || blocksDown == 0) return;
  const size_t blockRowBytes = size_t(3 * kBlock) * size_t(blocksAcross);
  for (int by = 0; by < blocksDown; ++by) {
    // The block's top row first: each block's top-left pixel repeated over its four pixels...
    uint8_t* top = picture.ScanLine(kBlock * by);
    for (int bx = 0; bx < blocksAcross; ++bx) {
      uint8_t* p = top + 3 * kBlock * bx;
      for (int i = 3; i < 3 * kBlock; ++i) p[i] = p[i - 3];
    }
    // ...then the three rows below are copies of it.
    for (int k = 1; k < kBlock; ++k)
      std::memcpy(picture.ScanLine(kBlock * by + k), top, blockRowBytes);
  }
}
