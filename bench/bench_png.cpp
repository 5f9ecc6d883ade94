// SPDX-License-Identifier: GPL-3.0-or-later
// PNG encoding of two 4K pictures, one like a screenshot (text, flat windows, a little gradient)
// and one like a photograph (smooth texture with grain): our encoder at its settings and at
// others, beside libpng at its defaults and at faster settings, all in memory. Each figure carries
// the file size it made (bytes counter). --save_pictures=PREFIX writes both pictures as
// PREFIX-screen.bmp and PREFIX-photo.bmp (for other programs to encode) and exits.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/BmpCodec.h"
#include "codecs/PngCodec.h"

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// The low byte of rgb goes first in memory, so 0x3060C0 is stored as C0 60 30, the blue-first
// order of the rows. What reaches past the right or bottom edge is cut off, and a rectangle that
// starts beyond them paints nothing.
void Fill(TBitmap& b, int x0, int y0, int w, int h, uint32_t rgb) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  const int x1 = std::min(x0 + w, b.Width()), y1 = std::min(y0 + h, b.Height());
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = b.ScanLine(y) + size_t(x0) * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = uint8_t(rgb);
      p[1] = uint8_t(rgb >> 8);
      p[2] = uint8_t(rgb >> 16);
    }
  }
}

// A desktop: a softly graded background, overlapping windows with title bars, toolbars and
// panels, and lines of anti-aliased text drawn from a set of 96 made-up glyphs (7 x 12 cells).
TBitmap ScreenPicture() {
  TBitmap b(kWidth, kHeight);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      // Each channel climbs slowly: the first from 120 to 179, one step every 36 rows, the second
      // from 80 to 119, one step every 96 columns, and the third from 40 to 69. Neighbouring
      // pixels are therefore mostly equal.
      p[0] = uint8_t(120 + y * 60 / kHeight);
      p[1] = uint8_t(80 + x * 40 / kWidth);
      p[2] = uint8_t(40 + y * 30 / kHeight);
    }
  }
  // The fixed seed and plain remainders give the same picture on every run, so file sizes can be
  // compared. Everything random is drawn from this one sequence: one more call to rng anywhere
  // changes all that is drawn after it, and the sizes too.
  std::mt19937 rng(11);
  constexpr int kGlyphW = 7, kGlyphH = 12, kGlyphs = 96;
  // Coverage 0..255 per glyph pixel: strokes of full ink with lighter edges.
  std::vector<uint8_t> glyphs(size_t(kGlyphs) * kGlyphW * kGlyphH, 0);
  for (int g = 0; g < kGlyphs; ++g) {
    uint8_t* cell = &glyphs[size_t(g) * kGlyphW * kGlyphH];
    for (int s = 0; s < 3; ++s) {
      const bool vertical = rng() % 2;
      // A vertical stroke lies in columns 0 to 5 and a horizontal one in rows 2 to 10, which
      // leaves room for the lighter edge to its right or below it.
      const int at = int(rng() % (vertical ? kGlyphW - 1 : kGlyphH - 3)) + (vertical ? 0 : 2);
      // A stroke is 4 to 8 pixels long before the cell cuts it: a horizontal one from 3 to 11
      // keeps only columns 3 to 6.
      const int from = int(rng() % 4), to = from + 4 + int(rng() % 5);
      for (int t = from; t < std::min(to, vertical ? kGlyphH : kGlyphW); ++t) {
        const int x = vertical ? at : t, y = vertical ? t : at;
        cell[y * kGlyphW + x] = 255;
        // The edge takes the larger of 90 and what is there, so it never dims the full ink of an
        // earlier stroke.
        const int ex = vertical ? x + 1 : x, ey = vertical ? y : y + 1;
        if (ex < kGlyphW && ey < kGlyphH)
          cell[ey * kGlyphW + ex] = std::max<uint8_t>(cell[ey * kGlyphW + ex], 90);
      }
    }
  }
  auto text = [&](int x0, int y0, int width, int lines, uint32_t ink, uint32_t paper) {
    for (int line = 0; line < lines; ++line) {
      int x = x0;
      const int y = y0 + line * 18;
      // A word begins only with more than 60 pixels left but may take 71, so a line can run up to
      // 10 pixels past its width.
      while (x + 60 < x0 + width) {
        const int word = 2 + int(rng() % 8);
        for (int c = 0; c < word; ++c, x += kGlyphW + 1) {
          const uint8_t* cell = &glyphs[size_t(rng() % kGlyphs) * kGlyphW * kGlyphH];
          for (int gy = 0; gy < kGlyphH; ++gy) {
            // Stops before asking for a row below the bitmap, for text in windows that hang over
            // the bottom edge.
            if (y + gy >= kHeight) break;
            uint8_t* p = b.ScanLine(y + gy) + size_t(x) * 3;
            for (int gx = 0; gx < kGlyphW && x + gx < kWidth; ++gx, p += 3) {
              const unsigned a = cell[gy * kGlyphW + gx];
              for (int ch = 0; ch < 3; ++ch) {
                const unsigned i = (ink >> (8 * ch)) & 255, q = (paper >> (8 * ch)) & 255;
                // Coverage weighs ink against paper: 255 gives pure ink and 0 pure paper, while an
                // edge of 90 with ink 32 on paper 255 gives (32 * 90 + 255 * 165) / 255 = 176.
                p[ch] = uint8_t((i * a + q * (255 - a)) / 255);
              }
            }
          }
        }
        x += kGlyphW + 1;
      }
    }
  };
  // Windows, back to front.
  for (int i = 0; i < 9; ++i) {
    const int w = 900 + int(rng() % 1400), h = 600 + int(rng() % 1000);
    // With y at most 1859 and a height of at least 600, the top 301 rows or more of each window
    // fall on the screen, though later windows may cover them.
    const int x = int(rng() % (kWidth - 400)) - 200, y = int(rng() % (kHeight - 300));
    const uint32_t paper = i % 3 == 0 ? 0x1E1E1E : 0xFFFFFF, ink = i % 3 == 0 ? 0xD4D4D4 : 0x202020;
    // A grey rectangle one pixel larger on each side goes down first; what the later fills leave
    // of it is the window's border.
    Fill(b, x - 1, y - 1, w + 2, h + 2, 0x808080);
    Fill(b, x, y, w, 30, i == 8 ? 0x3060C0 : 0xDADADA);
    text(x + 10, y + 9, 300, 1, i == 8 ? 0xFFFFFF : 0x000000, i == 8 ? 0x3060C0 : 0xDADADA);
    Fill(b, x, y + 30, w, 36, 0xF0F0F0);
    for (int t = 0; t < 12; ++t)
      Fill(b, x + 8 + t * 34, y + 34, 28, 28, 0x404040 + uint32_t(rng() % 0xA0A0A0));
    Fill(b, x, y + 66, 220, h - 66, 0xE8ECF0);
    text(x + 12, y + 76, 200, (h - 80) / 18, 0x303030, 0xE8ECF0);
    // Filled after the side panel's text, whose last word can run two pixels over the panel's edge
    // at 220; this fill covers them.
    Fill(b, x + 220, y + 66, w - 220, h - 66, paper);
    text(x + 236, y + 80, w - 260, (h - 96) / 18, ink, paper);
  }
  // Drawn last, so that the bar lies over any window reaching the bottom 48 rows.
  Fill(b, 0, kHeight - 48, kWidth, 48, 0x202428);
  text(20, kHeight - 32, kWidth - 40, 1, 0xE0E0E0, 0x202428);
  return b;
}

// A photograph-like picture: value noise over several octaves in each channel (landscape-like
// shapes and texture), with a little grain.
TBitmap PhotoPicture() {
  TBitmap b(kWidth, kHeight);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  std::mt19937 rng(5);
  // One layer of noise: random values on a coarse grid, three per grid point (one for each
  // channel), spread over cells of the given size in pixels.
  struct Octave {
    int cell;
    float weight;
    std::vector<float> grid;
    int cols;
  };
  std::vector<Octave> octaves;
  for (auto [cell, weight] : {std::pair{640, 90.f}, {160, 40.f}, {40, 18.f}, {10, 8.f}}) {
    // Two more than the whole cells that fit, because a pixel also reads the grid point after its
    // own cell. At 640, 2160 rows hold 3 whole cells and part of a fourth, so the last rows read
    // grid rows 3 and 4, and 5 are needed. The row count below follows the same rule.
    Octave o{cell, weight, {}, kWidth / cell + 2};
    o.grid.resize(size_t(o.cols) * (kHeight / cell + 2) * 3);
    for (float& v : o.grid) v = float(rng() % 1000) / 1000.f - 0.5f;
    octaves.push_back(std::move(o));
  }
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      float v[3] = {110.f, 120.f, 130.f};
      for (const Octave& o : octaves) {
        const int gx = x / o.cell, gy = y / o.cell;
        const float fx = float(x % o.cell) / float(o.cell), fy = float(y % o.cell) / float(o.cell);
        // Smoothstep flattens the blend at both ends of a cell, so the grid doesn't show as
        // creases: a quarter of the way across, the weight is 0.156 instead of 0.25.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        for (int ch = 0; ch < 3; ++ch) {
          auto at = [&](int cx, int cy) { return o.grid[(size_t(cy) * o.cols + cx) * 3 + ch]; };
          // Blends along x on the grid rows above and below, then between the two along y. The
          // weights add up to 156 and the grid values stay within half of one either way, so a
          // channel strays at most 78 from its base.
          const float top = at(gx, gy) + (at(gx + 1, gy) - at(gx, gy)) * sx;
          const float bottom = at(gx, gy + 1) + (at(gx + 1, gy + 1) - at(gx, gy + 1)) * sx;
          v[ch] += o.weight * (top + (bottom - top) * sy);
        }
      }
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = uint8_t(std::clamp(int(std::lround(v[ch])) + int(rng() % 7) - 3, 0, 255));
    }
  }
  return b;
}

// Built on the first call and kept until the program ends, which the registered benchmarks rely
// on: they hold only a pointer to the picture.
const TBitmap& Screen() {
  static const TBitmap picture = ScreenPicture();
  return picture;
}
const TBitmap& Photo() {
  static const TBitmap picture = PhotoPicture();
  return picture;
}

// ---- libpng, errors end the benchmark ----

struct PlainWriter {
  std::vector<uint8_t> bytes;
  // Set by LibpngEncode on each call and valid only while that call is running.
  std::jmp_buf jump;
};

}  // namespace

extern "C" {
// libpng requires that an error handler doesn't return, so this jumps back to the setjmp in
// LibpngEncode. It finds the writer through the error pointer given when the png struct was
// created.
[[noreturn]] static void PlainError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<PlainWriter*>(png_get_error_ptr(png))->jump, 1);
}
static void PlainWrite(png_structp png, png_bytep data, size_t size) {
  auto* w = static_cast<PlainWriter*>(png_get_io_ptr(png));
  w->bytes.insert(w->bytes.end(), data, data + size);
}
// Nothing is buffered outside the vector. The function must still be given, since for a null one
// libpng falls back on its own flush, which takes the io pointer for a FILE.
static void PlainFlush(png_structp) {}
}

namespace {

// filters < 0 and level < 0: libpng's defaults (adaptive filtering over all five, zlib level 6).
bool LibpngEncode(const TBitmap* b, PlainWriter* w, int filters, int level, int strategy) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w, PlainError, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error in any libpng call below lands here a second time, with a nonzero value. png and info
  // are set before this point and not changed after it, so they still hold good values for the
  // clean-up.
  if (setjmp(w->jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, w, PlainWrite, PlainFlush);
  png_set_IHDR(png, info, png_uint_32(b->Width()), png_uint_32(b->Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  if (level >= 0) png_set_compression_level(png, level);
  if (strategy >= 0) png_set_compression_strategy(png, strategy);
  png_write_info(png, info);
  // The rows are stored blue first while PNG wants red first. libpng swaps the bytes in its own
  // copy of each row, so the picture stays unchanged, in spite of the const_cast below.
  png_set_bgr(png);
  for (int y = 0; y < b->Height(); ++y) png_write_row(png, const_cast<uint8_t*>(b->ScanLine(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void Ours(benchmark::State& state, const TBitmap* picture, PngEncoding encoding) {
  size_t bytes = 0;
  for (auto _ : state) {
    // The string is made and freed on each pass, so its allocation counts in the time.
    std::string file = EncodePng(*picture, encoding);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = double(bytes);
}

void Libpng(benchmark::State& state, const TBitmap* picture, int filters, int level, int strategy) {
  size_t bytes = 0;
  PlainWriter writer;
  // Room for the raw pixels, 24,883,200 bytes at this size, is taken before the timing. Clearing
  // the vector keeps it, so growing the output stays out of the measurement unless a file exceeds
  // that.
  writer.bytes.reserve(size_t(picture->Width()) * picture->Height() * 3);
  for (auto _ : state) {
    writer.bytes.clear();
    if (!LibpngEncode(picture, &writer, filters, level, strategy))
      state.SkipWithError("libpng failed");
    bytes = writer.bytes.size();
    benchmark::DoNotOptimize(writer.bytes.data());
  }
  state.counters["bytes"] = double(bytes);
}

// A compression bomb as a user may meet one: a 10 x 10 file of about 10 MB whose image data
// inflates to 10 GB of zeros (1 MB blocks of compressed zeros, repeated). Reading it costs what
// the file costs, not what its data inflates to.
std::string ZeroBombPng(int megabytes) {
  // A PNG chunk is the data's length as four bytes, high byte first (65536 is 00 01 00 00), then
  // the type, the data and a CRC. The CRC covers type and data but not the length, hence the
  // offset of 4.
  auto chunk = [](const char* type, const std::string& data) {
    std::string c(4, '\0');
    for (int i = 0; i < 4; ++i) c[size_t(i)] = char(data.size() >> (24 - 8 * i));
    c += std::string(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), uInt(c.size() - 4));
    for (int i = 0; i < 4; ++i) c += char(crc >> (24 - 8 * i));
    return c;
  };
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<Bytef> zeros(1 << 20, 0), out(1 << 16);
  // Two blocks are needed because only the first carries the zlib header. The second can be
  // repeated at will: the sync flush ends it on a byte boundary, and its back references find
  // nothing but zeros before it, whichever copy it is.
  std::string blocks[2];
  for (std::string& block : blocks) {
    z.next_in = zeros.data();
    z.avail_in = uInt(zeros.size());
    z.next_out = out.data();
    // A megabyte of zeros shrinks to about a kilobyte, so 64 KB of output is ample and one deflate
    // call takes all the input.
    z.avail_out = uInt(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    block.assign(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
  }
  // No call used Z_FINISH, so the stream has no final block and no checksum. The picture itself
  // needs only 310 inflated bytes: 10 rows of a filter byte and 30 bytes of colour.
  deflateEnd(&z);
  std::string stream = blocks[0];
  for (int i = 1; i < megabytes; ++i) stream += blocks[1];
  // Width 10, height 10, 8 bits a channel, colour type 2 (RGB), then the default compression and
  // filter methods and no interlacing. The length is spelled out because the text holds zero
  // bytes, which would otherwise end it.
  const std::string header("\0\0\0\x0A\0\0\0\x0A\x08\x02\0\0\0", 13);
  std::string file = std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header);
  // The cuts fall anywhere in the compressed data, as PNG readers join all IDAT chunks into one
  // stream.
  for (size_t at = 0; at < stream.size(); at += 65536)
    file += chunk("IDAT", stream.substr(at, 65536));
  return file + chunk("IEND", "");
}

void ReadZeroBomb(benchmark::State& state) {
  // Built on the first call, ahead of the timed loop, and shared by later calls.
  static const std::string file = ZeroBombPng(10000);
  for (auto _ : state) {
    TBitmap picture;
    LoadPngFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.counters["bytes"] = double(file.size());
}

void RegisterAll() {
  // Both pictures are drawn here, before any benchmark runs, even if a filter on the command line
  // then leaves them unused.
  const std::pair<const char*, const TBitmap*> pictures[] = {{"screen", &Screen()},
                                                             {"photo", &Photo()}};
  auto add = [](const std::string& name, auto run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.3);
  };
  add("PngDecode_ZeroBomb_10GB", ReadZeroBomb);
  for (auto [label, picture] : pictures) {
    const std::string at = std::string("/") + label;
    // The pointer is captured under a new name because C++17 lambdas can't capture a structured
    // binding directly. The empty braces stand for the encoder's default settings.
    add("PngEncode_Ours" + at, [p = picture](benchmark::State& s) { Ours(s, p, {}); });
    add("PngEncode_LibpngDefaults" + at,
        [p = picture](benchmark::State& s) { Libpng(s, p, -1, -1, -1); });
    // The settings weighed for ours: each filter choice at the default level, then the levels.
    const std::pair<const char*, PngFilterChoice> filters[] = {{"none", PngFilterChoice::kNone},
                                                               {"sub", PngFilterChoice::kSub},
                                                               {"up", PngFilterChoice::kUp},
                                                               {"paeth", PngFilterChoice::kPaeth}};
    for (auto [name, filter] : filters)
      add(std::string("PngEncode_Ours_") + name + "_6" + at,
          [p = picture, f = filter](benchmark::State& s) {
            Ours(s, p, {f, 6});
          });
    for (int level : {0, 1, 2, 3, 4, 5, 7, 9})
      add("PngEncode_Ours_adaptive_" + std::to_string(level) + at,
          [p = picture, level](benchmark::State& s) {
            Ours(s, p, {PngFilterChoice::kAdaptive, level});
          });
    // libpng made faster: a fixed filter, a low zlib level, run-length matching only.
    add("PngEncode_Libpng_sub_1" + at,
        [p = picture](benchmark::State& s) { Libpng(s, p, PNG_FILTER_SUB, 1, -1); });
    add("PngEncode_Libpng_adaptive_1" + at,
        [p = picture](benchmark::State& s) { Libpng(s, p, -1, 1, -1); });
    add("PngEncode_Libpng_up_3" + at,
        [p = picture](benchmark::State& s) { Libpng(s, p, PNG_FILTER_UP, 3, -1); });
    add("PngEncode_Libpng_adaptive_rle" + at,
        [p = picture](benchmark::State& s) { Libpng(s, p, -1, 6, Z_RLE); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Matches only at the start of the argument, and 16 is the length of the option's text. A
    // prefix of /tmp/p gives /tmp/p-screen.bmp and its fellows, with PNG files from our encoder
    // beside the BMP ones.
    if (arg.rfind("--save_pictures=", 0) == 0) {
      const std::string prefix = arg.substr(16);
      SaveBmpToFile(Screen(), prefix + "-screen.bmp");
      SaveBmpToFile(Photo(), prefix + "-photo.bmp");
      SavePngToFile(Screen(), prefix + "-screen.png");
      SavePngToFile(Photo(), prefix + "-photo.png");
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  // The benchmarks are registered at run time, so this must come before RunSpecifiedBenchmarks,
  // which runs only what it finds registered.
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
