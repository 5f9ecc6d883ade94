#pragma once
// PNG's row filters (filter method 0) for 8-bit RGB rows, three bytes a pixel: pure functions for
// the encoder.
#include <cstddef>
#include <cstdint>

namespace png_filter {

enum Type : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Writes the row filtered with type into out (bytes long, without the filter type byte). prior is
// the row above, unfiltered; all zero for the first row.
void Apply(Type type, const uint8_t* row, const uint8_t* prior, size_t bytes, uint8_t* out);

// The filter whose output has the least sum of absolute values, each byte taken as signed: the
// heuristic libpng uses. Ties go to the lower type; a row equal to the one above is Up at once.
Type Cheapest(const uint8_t* row, const uint8_t* prior, size_t bytes);

}  // namespace png_filter
