#include "codecs/PngFilter.h"

#include <cstring>

namespace png_filter {

namespace {

constexpr size_t kPixel = 3;

// In 16-bit arithmetic, which the differences fit, so that a vector holds twice the lanes.
[[gnu::always_inline]] inline uint8_t PaethPredictor(int16_t a, int16_t b, int16_t c) {
  const int16_t pa = int16_t(b > c ? b - c : c - b), pb = int16_t(a > c ? a - c : c - a);
  const int16_t sum = int16_t(a + b - 2 * c), pc = int16_t(sum < 0 ? -sum : sum);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The filtered byte at i; i >= kPixel for Sub, Average and Paeth (the first pixel has no left
// neighbour, which the callers handle).
[[gnu::always_inline]] inline uint8_t Filtered(Type type, const uint8_t* row, const uint8_t* prior,
                                               size_t i) {
  switch (type) {
    case kNone:
      return row[i];
    case kSub:
      return uint8_t(row[i] - row[i - kPixel]);
    case kUp:
      return uint8_t(row[i] - prior[i]);
    case kAverage:
      return uint8_t(row[i] - ((row[i - kPixel] + prior[i]) >> 1));
    case kPaeth:
      return uint8_t(row[i] - PaethPredictor(row[i - kPixel], prior[i], prior[i - kPixel]));
  }
  return row[i];
}

// The first pixel: its left neighbours count as zero.
[[gnu::always_inline]] inline uint8_t FilteredFirst(Type type, const uint8_t* row,
                                                    const uint8_t* prior, size_t i) {
  switch (type) {
    case kNone:
    case kSub:
      return row[i];
    case kUp:
    case kPaeth:  // the predictor of (0, b, 0) is b
      return uint8_t(row[i] - prior[i]);
    case kAverage:
      return uint8_t(row[i] - (prior[i] >> 1));
  }
  return row[i];
}

// |v| with v taken as signed; as the smaller of v and -v it needs no branch, and vectorises.
[[gnu::always_inline]] inline uint8_t Magnitude(uint8_t v) {
  const uint8_t negated = uint8_t(-v);
  return v < negated ? v : negated;
}

// Each filter in a loop of its own, so that the compiler sees one simple body to vectorise; inlined
// into each processor's copy of the callers below.
template <Type T>
[[gnu::always_inline]] inline void ApplyT(const uint8_t* row, const uint8_t* prior, size_t bytes,
                                          uint8_t* out) {
  const size_t first = bytes < kPixel ? bytes : kPixel;
  for (size_t i = 0; i < first; ++i) out[i] = FilteredFirst(T, row, prior, i);
  for (size_t i = first; i < bytes; ++i) out[i] = Filtered(T, row, prior, i);
}

// At most 65535 pixels of 3 bytes, each costing at most 128: well within 32 bits.
template <Type T>
[[gnu::always_inline]] inline uint32_t CostT(const uint8_t* row, const uint8_t* prior,
                                             size_t bytes) {
  const size_t first = bytes < kPixel ? bytes : kPixel;
  uint32_t sum = 0;
  for (size_t i = 0; i < first; ++i) sum += Magnitude(FilteredFirst(T, row, prior, i));
  for (size_t i = first; i < bytes; ++i) sum += Magnitude(Filtered(T, row, prior, i));
  return sum;
}

}  // namespace

// The baseline x86-64 build has only SSE2, which lacks the byte and word operations Paeth and the
// costs need; processors with AVX2 get a second copy of these two functions, picked at load time.
#if defined(__x86_64__) && defined(__GNUC__)
#define PNG_FILTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PNG_FILTER_CLONES
#endif

PNG_FILTER_CLONES
void Apply(Type type, const uint8_t* row, const uint8_t* prior, size_t bytes, uint8_t* out) {
  switch (type) {
    case kNone:
      std::memcpy(out, row, bytes);
      return;
    case kSub:
      return ApplyT<kSub>(row, prior, bytes, out);
    case kUp:
      return ApplyT<kUp>(row, prior, bytes, out);
    case kAverage:
      return ApplyT<kAverage>(row, prior, bytes, out);
    case kPaeth:
      return ApplyT<kPaeth>(row, prior, bytes, out);
  }
}

PNG_FILTER_CLONES
Type Cheapest(const uint8_t* row, const uint8_t* prior, size_t bytes) {
  // A row like the one above, common in screenshots, costs nothing with Up: no need to weigh.
  if (std::memcmp(row, prior, bytes) == 0) return kUp;
  const uint32_t costs[] = {CostT<kNone>(row, prior, bytes), CostT<kSub>(row, prior, bytes),
                            CostT<kUp>(row, prior, bytes), CostT<kAverage>(row, prior, bytes),
                            CostT<kPaeth>(row, prior, bytes)};
  Type best = kNone;
  for (uint8_t t = kSub; t <= kPaeth; ++t)
    if (costs[t] < costs[best]) best = Type(t);
  return best;
}

}  // namespace png_filter
