// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixels/Redact.h"

#include <algorithm>
#include <vector>

#include "pixels/ClampByte.h"

namespace {

// A well-mixed 64-bit value from the seed and a place (splitmix64's finaliser).
uint64_t Hash(uint64_t seed, int x, int y, uint64_t salt) {
  // The same seed, place and salt give the same value, so a redaction can be repeated exactly. The
  // salt keeps the uses apart: 1 for a block's colour, 2 for pixels of a block, 3 for blurred
  // pixels.
  uint64_t z = seed ^ (uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull) ^
               (uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full) ^ (salt * 0x165667B19E3779F9ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Channel c's noise from -amount to +amount.
int Noise(uint64_t h, int c, int amount) {
  // Each channel has its own 16 bits of the hash. For amount 24 the remainder is 0..48, so 65535
  // gives 22 - 24 = -2.
  return int((h >> (16 * c)) & 0xFFFF) % (2 * amount + 1) - amount;
}

// The last rule of every redaction but the solid one: nothing stays as it was.
void Differ(uint8_t* p, const uint8_t* original) {
  // Flipping one bit moves the first byte by 64 and cannot leave 0..255: 10 becomes 74, 200
  // becomes 136.
  if (p[0] == original[0] && p[1] == original[1] && p[2] == original[2]) p[0] ^= 0x40;
}

// No bounds check: the redactions do not clip their area, so it must lie inside the picture.
uint8_t* PixelAt(TBitmap& picture, int x, int y) {
  return picture.ScanLine(y) + 3 * x;
}

}  // namespace

void RedactSolid(TBitmap& picture, const TRect& area, TColor color) {
  // The colour's low byte is red, while the row stores blue first.
  const uint8_t bgr[3] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) std::copy(bgr, bgr + 3, PixelAt(picture, x, y));
}

void RedactPixelate(TBitmap& picture, const TRect& area, int block, uint64_t seed) {
  block = std::max(block, kMinRedactBlock);
  for (int top = area.Top; top < area.Bottom; top += block) {
    const int bottom = std::min(top + block, area.Bottom);
    for (int left = area.Left; left < area.Right; left += block) {
      const int right = std::min(left + block, area.Right);
      // The whole block is summed before any of it is written, and blocks do not overlap, so
      // averages come from original pixels. Blocks at the right and bottom edges may be smaller,
      // but never empty.
      long sum[3] = {0, 0, 0};
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          for (int c = 0; c < 3; ++c) sum[c] += PixelAt(picture, x, y)[c];
      const long count = long(bottom - top) * (right - left);
      const uint64_t blockHash = Hash(seed, left - area.Left, top - area.Top, 1);
      int colour[3];
      // The mean is rounded to nearest (sum 10 over 4 pixels gives 3), then shifted by up to 24
      // for the whole block. It may leave 0..255 here; the clamp comes after the pixel's own
      // noise.
      for (int c = 0; c < 3; ++c)
        colour[c] = int((sum[c] + count / 2) / count) + Noise(blockHash, c, 24);
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
          uint8_t* p = PixelAt(picture, x, y);
          const uint8_t original[3] = {p[0], p[1], p[2]};
          const uint64_t h = Hash(seed, x - area.Left, y - area.Top, 2);
          for (int c = 0; c < 3; ++c) p[c] = ClampByte(colour[c] + Noise(h, c, 4));
          Differ(p, original);
        }
    }
  }
}

namespace {

// One box blur pass along a line of n values, stride apart, their ends repeated beyond them.
void BoxLine(int* values, int n, int stride, int radius, std::vector<int>& line) {
  // Reads from a copy, so values already written do not feed back into the sum. The window slides
  // by adding one value and dropping one: 3, 6, 9 with radius 1 starts at 3 + 3 + 6 = 12 and gives
  // 4, 6, 8. n must be at least 1 for the clamp.
  line.resize(size_t(n));
  for (int i = 0; i < n; ++i) line[size_t(i)] = values[i * stride];
  auto at = [&](int i) { return line[size_t(std::clamp(i, 0, n - 1))]; };
  const int span = 2 * radius + 1;
  int sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += at(i);
  for (int i = 0; i < n; ++i) {
    values[i * stride] = (sum + span / 2) / span;
    sum += at(i + radius + 1) - at(i - radius);
  }
}

}  // namespace

void RedactBlur(TBitmap& picture, const TRect& area, int radius, uint64_t seed) {
  radius = std::max(radius, kMinRedactRadius);
  const int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  // The area's channels as one plane each, row by row.
  std::vector<int> planes(size_t(w) * h * 3);
  auto plane = [&](int c) { return planes.data() + size_t(c) * w * h; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        plane(c)[y * w + x] = PixelAt(picture, area.Left + x, area.Top + y)[c];
  std::vector<int> line;
  // Three box passes come close to a Gaussian blur. Only the area's own values are used, so
  // nothing outside it bleeds in.
  for (int pass = 0; pass < 3; ++pass)
    for (int c = 0; c < 3; ++c) {
      for (int y = 0; y < h; ++y) BoxLine(plane(c) + y * w, w, 1, radius, line);
      for (int x = 0; x < w; ++x) BoxLine(plane(c) + x, h, w, radius, line);
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = PixelAt(picture, area.Left + x, area.Top + y);
      const uint8_t original[3] = {p[0], p[1], p[2]};
      const uint64_t hash = Hash(seed, x, y, 3);
      for (int c = 0; c < 3; ++c) p[c] = ClampByte(plane(c)[y * w + x] + Noise(hash, c, 16));
      Differ(p, original);
    }
}
