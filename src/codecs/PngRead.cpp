// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG reader, over libpng.
//
// libpng reports fatal errors through its error function, which must not return. Ours longjmps
// back into the small C-style step function that called libpng; those functions hold no objects
// with destructors and change no local that is read after the jump, and no C++ exception ever
// passes through libpng's C frames. The C++ side (size checks, allocation, exceptions) runs between
// the steps, and the Decoder releases libpng's state on every path.
//
// Once the last row is read, libpng would inflate whatever compressed data is left, however much
// (a few megabytes of file can hold gigabytes of zeros). The reader takes the file back from
// libpng at that point instead and walks the remaining chunks to IEND itself, checking their
// framing and CRCs without inflating anything, so the work is bounded by the picture and the file.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "codecs/MemoryBudget.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "files/FileRead.h"

namespace {

struct MemorySource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

// Follows the file's chunks as its bytes go by, so that reading can be taken over from libpng at
// any byte: where each chunk ends, and whether its CRC holds.
class ChunkWalk {
 public:
  void Feed(const uint8_t* p, size_t n) {
    fed_ += n;
    while (n > 0 && !ended_) {
      if (signatureLeft_ > 0) {
        const size_t k = std::min<size_t>(n, signatureLeft_);
        signatureLeft_ -= k, p += k, n -= k;
        continue;
      }
      if (headerHave_ < 8) {  // length and type
        const size_t k = std::min<size_t>(n, 8 - headerHave_);
        std::memcpy(header_ + headerHave_, p, k);
        headerHave_ += k, p += k, n -= k;
        if (headerHave_ == 8) {
          length_ = png_get_uint_32(header_);
          dataLeft_ = length_;
          crc_ = uint32_t(crc32(0, header_ + 4, 4));
          crcHave_ = 0;
        }
        continue;
      }
      if (dataLeft_ > 0) {
        const size_t k = size_t(std::min<uint64_t>(n, dataLeft_));
        crc_ = uint32_t(crc32(crc_, p, uInt(k)));
        dataLeft_ -= k, p += k, n -= k;
        continue;
      }
      const size_t k = std::min<size_t>(n, 4 - crcHave_);
      std::memcpy(stored_ + crcHave_, p, k);
      crcHave_ += k, p += k, n -= k;
      if (crcHave_ == 4) EndChunk();
    }
  }
  // Bytes seen so far.
  uint64_t Fed() const { return fed_; }
  // Set once IEND has been read whole.
  bool Ended() const { return ended_; }
  // libpng's text for a critical chunk whose CRC does not hold, or empty.
  const std::string& Fault() const { return fault_; }

 private:
  void EndChunk() {
    const bool critical = (header_[4] & 0x20) == 0;
    if (critical && fault_.empty() && png_get_uint_32(stored_) != crc_)
      fault_ = std::string(reinterpret_cast<const char*>(header_ + 4), 4) + ": CRC error";
    if (std::memcmp(header_ + 4, "IEND", 4) == 0) ended_ = true;
    headerHave_ = 0;
  }

  uint64_t fed_ = 0;
  size_t signatureLeft_ = 8;
  uint8_t header_[8] = {};
  size_t headerHave_ = 0;
  uint32_t length_ = 0;
  uint64_t dataLeft_ = 0;
  uint32_t crc_ = 0;
  uint8_t stored_[4] = {};
  size_t crcHave_ = 0;
  bool ended_ = false;
  std::string fault_;
};

// Where the row being read goes in the picture.
struct RowPlace {
  uint32_t y = 0, x0 = 0, dx = 1, cols = 0;
};

// ReadRows's result when the rows are all read and libpng asks for more of the file.
constexpr int kRowsDone = 2;

struct Decoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::jmp_buf jump;
  char message[128] = {};  // libpng's reason for the last error
  MemorySource memory;
  FILE* input = nullptr;    // the file read a block at a time, or null to read from memory
  bool endedEarly = false;  // the file ran out before libpng had what it needed
  ChunkWalk chunks;         // every byte libpng was handed, then the rest
  uint64_t rowsWanted = 0;  // rows of every pass; 0 until the rows are read
  uint64_t rowsRead = 0;    // rows libpng has finished
  RowPlace place;           // the row of the current png_read_row

  Decoder() = default;
  ~Decoder() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (input) std::fclose(input);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

}  // namespace

extern "C" {

[[noreturn]] static void JumpToTrap(png_structp png, png_const_charp message) {
  auto* d = static_cast<Decoder*>(png_get_error_ptr(png));
  std::snprintf(d->message, sizeof d->message, "%s", message ? message : "");
  std::longjmp(d->jump, 1);
}

// Warnings (damaged ancillary chunks, which libpng drops) are not failures.
static void IgnoreWarning(png_structp, png_const_charp) {}

// Every row is in: whatever libpng asks for now is the end of the compressed data, which is left
// for the chunk walk.
static void StopAfterRows(Decoder* d) {
  if (d->rowsWanted != 0 && d->rowsRead == d->rowsWanted) std::longjmp(d->jump, kRowsDone);
}

// A file that ends before its picture does; an empty one is just not a PNG file.
[[noreturn]] static void EndedEarly(png_structp png, Decoder* d) {
  d->endedEarly = d->chunks.Fed() > 0;
  png_error(png, "the file ends too early");
}

static void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
  StopAfterRows(d);
  MemorySource& m = d->memory;
  if (count > m.size - m.pos) EndedEarly(png, d);
  std::memcpy(out, m.data + m.pos, count);
  m.pos += count;
  d->chunks.Feed(out, count);
}

static void ReadFromFile(png_structp png, png_bytep out, size_t count) {
  auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
  StopAfterRows(d);
  if (std::fread(out, 1, count, d->input) != count) EndedEarly(png, d);
  d->chunks.Feed(out, count);
}

// libpng calls this for each row once the row's data is inflated, before it reads on.
static void CountRow(png_structp png, png_row_infop, png_bytep) {
  static_cast<Decoder*>(png_get_io_ptr(png))->rowsRead++;
}

}  // extern "C"

namespace {

// What the rows look like once libpng has transformed them.
struct RowLayout {
  int channels = 3;  // blue, green, red and, with transparency, alpha
  size_t rowBytes = 0;
  bool interlaced = false;
};

// Everything up to the image data: signature, header and the chunks before IDAT, with the size
// limits applied to the header. Returns 0, or 1 after an error.
int ReadInfo(Decoder* d) {
  if (setjmp(d->jump)) return 1;
  png_set_user_limits(d->png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(d->png, kPngMaxChunkBytes);
  // Only IHDR, PLTE, tRNS, IDAT and IEND make the picture: every other chunk, known to libpng or
  // not, is skipped unread. libpng would otherwise allocate an ancillary chunk's whole claimed
  // length (its size limit is only a warning) and inflate compressed text and colour profiles.
  static const png_byte kSkipped[] =
      "bKGD\0cHRM\0cICP\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
      "tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(d->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(d->png, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof kSkipped / 5));
  png_read_info(d->png, d->info);
  return 0;
}

// Asks libpng for 8-bit blue-green-red rows, with alpha when the file has transparency: palettes
// and grey expanded, tRNS made alpha, 16-bit samples scaled. Interlaced files come pass by pass,
// each pass's rows holding only its own pixels, which PlaceRow spreads out. Returns 0, or 1.
int PlanRows(Decoder* d, RowLayout* layout) {
  if (setjmp(d->jump)) return 1;
  png_set_expand(d->png);
  png_set_scale_16(d->png);
  png_set_gray_to_rgb(d->png);
  png_set_bgr(d->png);
  png_set_read_user_transform_fn(d->png, CountRow);
  png_read_update_info(d->png, d->info);
  layout->channels = png_get_channels(d->png, d->info);
  layout->rowBytes = png_get_rowbytes(d->png, d->info);
  layout->interlaced = png_get_interlace_type(d->png, d->info) == PNG_INTERLACE_ADAM7;
  if (layout->channels != 3 && layout->channels != 4) png_error(d->png, "unexpected row layout");
  return 0;
}

inline uint8_t OverWhite(unsigned value, unsigned alpha) {
  return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Puts count decoded pixels into the picture's row at x0, x0 + dx, ...; a pixel with alpha shows
// as it would on white.
void PlaceRow(const uint8_t* src, int channels, uint32_t count, uint8_t* dst, uint32_t x0,
              uint32_t dx) {
  uint8_t* p = dst + size_t(x0) * 3;
  const size_t step = size_t(dx) * 3;
  if (channels == 3 && dx == 1) {
    std::memcpy(p, src, size_t(count) * 3);
    return;
  }
  for (uint32_t i = 0; i < count; ++i, src += channels, p += step) {
    if (channels == 4) {
      p[0] = OverWhite(src[0], src[3]);
      p[1] = OverWhite(src[1], src[3]);
      p[2] = OverWhite(src[2], src[3]);
    } else {
      p[0] = src[0];
      p[1] = src[1];
      p[2] = src[2];
    }
  }
}

// Reads every row of every pass into the picture. Returns kRowsDone once libpng, with the last row
// in `row` but not yet placed, asks for more of the file; 1 after an error.
int ReadRows(Decoder* d, const RowLayout* layout, uint8_t* row, TBitmap* bitmap) {
  if (int result = setjmp(d->jump)) return result;
  const uint32_t w = uint32_t(bitmap->Width()), h = uint32_t(bitmap->Height());
  const int passes = layout->interlaced ? 7 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    uint32_t rows = h, cols = w, x0 = 0, y0 = 0, dx = 1, dy = 1;
    if (layout->interlaced) {
      rows = PNG_PASS_ROWS(h, pass);
      cols = PNG_PASS_COLS(w, pass);
      x0 = PNG_PASS_START_COL(pass);
      y0 = PNG_PASS_START_ROW(pass);
      dx = 1u << PNG_PASS_COL_SHIFT(pass);
      dy = 1u << PNG_PASS_ROW_SHIFT(pass);
    }
    if (rows == 0 || cols == 0) continue;  // libpng skips an empty pass too
    for (uint32_t r = 0; r < rows; ++r) {
      d->place = {y0 + r * dy, x0, dx, cols};
      png_read_row(d->png, row, nullptr);
      PlaceRow(row, layout->channels, cols, bitmap->ScanLine(int32_t(y0 + r * dy)), x0, dx);
    }
  }
  png_error(d->png, "the rows are read but libpng wants nothing more");  // cannot happen
}

[[noreturn]] void RaiseInvalid(const Decoder& d);

uint64_t RowsOfEveryPass(uint32_t w, uint32_t h, bool interlaced) {
  if (!interlaced) return h;
  uint64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass)
    if (PNG_PASS_COLS(w, pass) > 0) rows += PNG_PASS_ROWS(h, pass);
  return rows;
}

// The rest of the file after the last row, chunk by chunk to IEND, without inflating: the image
// data left over (the end of the compressed stream, or any amount of junk) is skipped.
void ReadToEnd(Decoder& d) {
  uint8_t block[16384];
  while (!d.chunks.Ended()) {
    size_t got;
    if (d.input) {
      got = std::fread(block, 1, sizeof block, d.input);
      d.chunks.Feed(block, got);
    } else {
      MemorySource& m = d.memory;
      got = std::min(m.size - m.pos, sizeof block * 64);
      d.chunks.Feed(m.data + m.pos, got);
      m.pos += got;
    }
    if (!d.chunks.Fault().empty()) {
      std::snprintf(d.message, sizeof d.message, "%s", d.chunks.Fault().c_str());
      RaiseInvalid(d);
    }
    if (got == 0) {
      d.endedEarly = true;
      RaiseInvalid(d);
    }
  }
}

[[noreturn]] void RaiseInvalid(const Decoder& d) {
  if (d.endedEarly) throw EInvalidGraphic(Msg::PictureEndsEarly, {});
  if (d.message[0]) throw EInvalidGraphic(Msg::InvalidPngBecause, {d.message});
  throw EInvalidGraphic(Msg::InvalidPng, {});
}

std::unique_ptr<Decoder> MakeDecoder() {
  auto d = std::make_unique<Decoder>();
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d.get(), JumpToTrap, IgnoreWarning);
  if (d->png) d->info = png_create_info_struct(d->png);
  if (!d->png || !d->info) throw EOutOfResources("Not enough memory to read a PNG file");
  return d;
}

void Decode(Decoder& d, PictureUse use, TBitmap& out) {
  if (ReadInfo(&d)) RaiseInvalid(d);
  const png_uint_32 w = png_get_image_width(d.png, d.info), h = png_get_image_height(d.png, d.info);
  if (!PictureSizeAllowed(w, h)) {
    std::snprintf(d.message, sizeof d.message, "%u x %u pixels is beyond the size limits",
                  unsigned(w), unsigned(h));
    RaiseInvalid(d);
  }
  RequirePictureMemory(w, h, use);
  RowLayout layout;
  if (PlanRows(&d, &layout)) RaiseInvalid(d);
  std::unique_ptr<uint8_t[]> row(new uint8_t[layout.rowBytes]);
  // A picture of its own: a file that fails half-way leaves out as it was.
  TBitmap picture{int32_t(w), int32_t(h)};
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  d.rowsWanted = RowsOfEveryPass(uint32_t(w), uint32_t(h), layout.interlaced);
  if (ReadRows(&d, &layout, row.get(), &picture) != kRowsDone) RaiseInvalid(d);
  const RowPlace& last = d.place;
  PlaceRow(row.get(), layout.channels, last.cols, picture.ScanLine(int32_t(last.y)), last.x0,
           last.dx);
  ReadToEnd(d);
  out.Swap(picture);
}

}  // namespace

void LoadPngFromMemory(const uint8_t* data, size_t size, TBitmap& out, PictureUse use) {
  std::unique_ptr<Decoder> d = MakeDecoder();
  d->memory = {data, data ? size : 0, 0};
  png_set_read_fn(d->png, d.get(), ReadFromMemory);
  Decode(*d, use, out);
}

void LoadPngFromFile(const std::string& path, TBitmap& out, PictureUse use) {
  std::unique_ptr<Decoder> d = MakeDecoder();
  {
    ReadableFile file(path);
    if (!file.IsOpen()) throw file.OpenError();
    d->input = ::fdopen(file.Fd(), "rb");
    if (!d->input) throw file.OpenError();
    file.Release();  // closed with the stream
  }
  png_set_read_fn(d->png, d.get(), ReadFromFile);
  Decode(*d, use, out);
}
