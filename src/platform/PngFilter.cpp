#include "platform/PngFilter.h"

#include <cstdlib>
#include <cstring>

namespace png_filter {

namespace {

constexpr size_t kPixel = 3;

inline uint8_t PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

// The filtered byte at i; i >= kPixel for Sub, Average and Paeth (the first pixel has no left
// neighbour, which the callers handle).
inline uint8_t Filtered(Type type, const uint8_t* row, const uint8_t* prior, size_t i) {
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
inline uint8_t FilteredFirst(Type type, const uint8_t* row, const uint8_t* prior, size_t i) {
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

inline unsigned Magnitude(uint8_t v) {
  return v < 128 ? v : 256u - v;
}

// Each filter in a loop of its own, so that the compiler sees one simple body to vectorise.
template <Type T>
void ApplyT(const uint8_t* row, const uint8_t* prior, size_t bytes, uint8_t* out) {
  const size_t first = bytes < kPixel ? bytes : kPixel;
  for (size_t i = 0; i < first; ++i) out[i] = FilteredFirst(T, row, prior, i);
  for (size_t i = first; i < bytes; ++i) out[i] = Filtered(T, row, prior, i);
}

template <Type T>
uint64_t CostT(const uint8_t* row, const uint8_t* prior, size_t bytes) {
  const size_t first = bytes < kPixel ? bytes : kPixel;
  uint64_t sum = 0;
  for (size_t i = 0; i < first; ++i) sum += Magnitude(FilteredFirst(T, row, prior, i));
  for (size_t i = first; i < bytes; ++i) sum += Magnitude(Filtered(T, row, prior, i));
  return sum;
}

}  // namespace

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

Type Cheapest(const uint8_t* row, const uint8_t* prior, size_t bytes) {
  const uint64_t costs[] = {CostT<kNone>(row, prior, bytes), CostT<kSub>(row, prior, bytes),
                            CostT<kUp>(row, prior, bytes), CostT<kAverage>(row, prior, bytes),
                            CostT<kPaeth>(row, prior, bytes)};
  Type best = kNone;
  for (uint8_t t = kSub; t <= kPaeth; ++t)
    if (costs[t] < costs[best]) best = Type(t);
  return best;
}

}  // namespace png_filter
