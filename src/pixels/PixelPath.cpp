/*
 * Holds one process-wide choice of pixel path, starting from the best the processor supports on
 * first use. Setting it replaces the choice for later calls, and a request for AVX2 falls back to
 * portable where unsupported.
 */
#include "pixels/PixelPath.h"

namespace {

PixelPath& Current() {
  static PixelPath path = BestPixelPath();
  return path;
}

}  // namespace

PixelPath BestPixelPath() {
#if TOLVANE_AVX2_KERNELS
  // The check also covers the operating system saving the wide registers.
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2 ? PixelPath::Avx2 : PixelPath::Portable;
#else
  return PixelPath::Portable;
#endif
}

PixelPath ActivePixelPath() {
  return Current();
}

PixelPath SetPixelPath(PixelPath path) {
  Current() =
      (path == PixelPath::Avx2 && BestPixelPath() != PixelPath::Avx2) ? PixelPath::Portable : path;
  return Current();
}
