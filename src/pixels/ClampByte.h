#pragma once
#include <cstdint>

// A signed value limited to a byte: below 0 gives 0, above 255 gives 255, else the value itself.
constexpr uint8_t ClampByte(int value) {
  return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}
