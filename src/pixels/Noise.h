#pragma once
#include <cstddef>
#include <cstdint>

#include "core/Graphics.h"

// A sequence of pseudo-random numbers from 0 to 32767, as Add Noise draws them.
class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  virtual int Next() = 0;
  // The next Count numbers, exactly as Count calls of Next would give them.
  virtual void Fill(uint16_t* out, size_t count);
};

// The program's generator: the linear congruential one of the C standard's sample rand() (state
// times 1103515245 plus 12345, modulo 2^32; the number is bits 16..30 of the new state), starting
// from state 1. Nothing seeds it, so every run of the program draws the same sequence.
class LcgRandom final : public IRandomSource {
 public:
  int Next() override;
  void Fill(uint16_t* out, size_t count) override;

 private:
  uint32_t state_ = 1;
};

// The one generator Add Noise draws from during the whole run of the program.
IRandomSource& ProgramRandom();

// Add Noise, in place: rows from the top, pixels from the left, and in each pixel red, green,
// then blue. A channel c with 30 < c < 255 draws the next number r and becomes c + r mod 60 - 30,
// limited to 255 by ClampByte (a channel of 227 to 254 can pass 255); any other channel keeps its
// value and draws nothing.
void AddNoise(TBitmap& picture, IRandomSource& random);
