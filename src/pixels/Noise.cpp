#include "pixels/Noise.h"

#include <vector>

#include "pixels/Avx2Kernels.h"
#include "pixels/PixelRules.h"

namespace {

using pixel_rules::kLcgIncrement;
using pixel_rules::kLcgMultiplier;

constexpr uint32_t Step(uint32_t state) {
  return state * kLcgMultiplier + kLcgIncrement;
}
constexpr uint16_t NumberOf(uint32_t state) {
  return uint16_t((state >> 16) & 0x7FFF);
}

size_t CountPortable(const uint8_t* row, int width) {
  size_t n = 0;
  for (int i = 0; i < 3 * width; ++i) n += pixel_rules::NoiseTreats(row[i]);
  return n;
}

// Amounts in the order of the draws: red, green, blue of each pixel from the left.
void ApplyPortable(uint8_t* row, int width, const int8_t* amounts) {
  using namespace pixel_rules;
  for (int x = 0; x < width; ++x, row += 3)
    for (int channel : {kRed, kGreen, kBlue})
      if (NoiseTreats(row[channel])) row[channel] = ClampByte(row[channel] + *amounts++);
}

}  // namespace

void IRandomSource::Fill(uint16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = uint16_t(Next());
}

int LcgRandom::Next() {
  state_ = Step(state_);
  return NumberOf(state_);
}

void LcgRandom::Fill(uint16_t* out, size_t count) {
#if TOLVANE_AVX2_KERNELS
  if (ActivePixelPath() == PixelPath::Avx2) {
    state_ = avx2::FillLcg(state_, out, count);
    return;
  }
#endif
  // Eight states side by side, each jumping eight steps, so the compiler can vectorise.
  constexpr int kLanes = 8;
  constexpr pixel_rules::LcgJump kJump = pixel_rules::LcgJumpOf(kLanes);
  size_t i = 0;
  if (count >= kLanes) {
    uint32_t lanes[kLanes];
    uint32_t s = state_;
    for (int k = 0; k < kLanes; ++k) lanes[k] = s = Step(s);
    for (; i + kLanes <= count; i += kLanes) {
      state_ = lanes[kLanes - 1];
      for (int k = 0; k < kLanes; ++k) {
        out[i + k] = NumberOf(lanes[k]);
        lanes[k] = lanes[k] * kJump.a + kJump.c;
      }
    }
  }
  for (; i < count; ++i) out[i] = uint16_t(Next());
}

IRandomSource& ProgramRandom() {
  static LcgRandom random;
  return random;
}

void AddNoise(TBitmap& picture, IRandomSource& random) {
  if (picture.Empty()) return;
  const int w = picture.Width();
  const size_t channels = size_t(3) * size_t(w);
  // One row's worth: the draws, their amounts, and (for the vector path) the amounts laid out as
  // the row's bytes. The vector path reads past the last amount.
  std::vector<uint16_t> draws(channels);
  std::vector<int8_t> amounts(channels + 32), scratch(channels + 32);
  [[maybe_unused]] const bool wide = ActivePixelPath() == PixelPath::Avx2;
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
#if TOLVANE_AVX2_KERNELS
    const size_t n = wide ? avx2::CountNoiseChannels(row, w) : CountPortable(row, w);
#else
    const size_t n = CountPortable(row, w);
#endif
    random.Fill(draws.data(), n);
#if TOLVANE_AVX2_KERNELS
    if (wide) {
      avx2::NoiseAmounts(draws.data(), amounts.data(), n);
      avx2::AddNoiseRow(row, w, amounts.data(), scratch.data());
      continue;
    }
#endif
    for (size_t i = 0; i < n; ++i) amounts[i] = int8_t(pixel_rules::NoiseAmount(draws[i]));
    ApplyPortable(row, w, amounts.data());
  }
}
