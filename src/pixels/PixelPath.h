#pragma once

// The pixel functions have a portable form and, on x86-64, an AVX2 form chosen at run time. Both
// give the same bytes; tests run both, benchmarks compare them, the program keeps the best.
enum class PixelPath { Portable, Avx2 };

// The fastest path this processor runs.
PixelPath BestPixelPath();
// The path the pixel functions take now; BestPixelPath() until SetPixelPath changes it.
PixelPath ActivePixelPath();
// Chooses the path. One the processor lacks gives Portable. Returns the path now taken.
PixelPath SetPixelPath(PixelPath path);

// Whether this build has the AVX2 kernels at all (x86-64 with GCC or Clang).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TOLVANE_AVX2_KERNELS 1
#else
#define TOLVANE_AVX2_KERNELS 0
#endif
