#include "codecs/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "codecs/CodecFile.h"
#include "codecs/MemoryBudget.h"
#include "core/Exceptions.h"
#include "files/FileRead.h"
#include "files/FileWrite.h"

// libjpeg reports fatal errors through error_exit, which must not return. Ours longjmps back into
// the small C-style step function that called libjpeg; those functions hold no objects with
// destructors and change no local that is read after the jump, and no C++ exception ever passes
// through libjpeg's C frames. The C++ side (allocation, exceptions) runs between the steps, and the
// owner objects below release libjpeg's state on every path.

namespace {

struct ErrorTrap {
  jpeg_error_mgr pub;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];  // libjpeg's own text for the fatal error
  // The data ran out and libjpeg made up an end of image (JWRN_JPEG_EOF): what it decoded after
  // that is not the picture's.
  bool endedEarly;
};

constexpr int kMaxRowsPerCall = 16;

}  // namespace

extern "C" {

[[noreturn]] static void JumpToTrap(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, trap->text);
  std::longjmp(trap->jump, 1);
}

// Corrupt-data warnings on a whole file are not failures: the damaged file still opens, silently.
// Only the end of the data coming too early is kept. Trace messages are dropped.
static void NoteMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<ErrorTrap*>(cinfo->err)->endedEarly = true;
}

static void DropMessage(j_common_ptr) {}

[[noreturn]] static void RaiseJpegError(j_common_ptr cinfo, int code) {
  cinfo->err->msg_code = code;
  (*cinfo->err->error_exit)(cinfo);
  std::abort();  // error_exit never returns
}

// Progressive files may carry any number of scans, each costing a pass over the picture.
static void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kJpegMaxScans) {
    // The message's numbers: the scan where reading stopped.
    cinfo->err->msg_parm.i[0] = d->Ss;
    cinfo->err->msg_parm.i[1] = d->Se;
    cinfo->err->msg_parm.i[2] = d->Ah;
    cinfo->err->msg_parm.i[3] = d->Al;
    RaiseJpegError(cinfo, JERR_BAD_PROGRESSION);
  }
}

}  // extern "C"

namespace {

void InstallTrap(ErrorTrap& trap) {
  jpeg_std_error(&trap.pub);
  trap.pub.error_exit = JumpToTrap;
  trap.pub.emit_message = NoteMessage;
  trap.pub.output_message = DropMessage;
  trap.text[0] = '\0';
  trap.endedEarly = false;
}

// libjpeg's text for a message number, with one number for its first parameter.
std::string JpegMessageText(int code, int parameter) {
  jpeg_error_mgr err;
  jpeg_std_error(&err);
  jpeg_common_struct common{};
  common.err = &err;
  err.msg_code = code;
  err.msg_parm.i[0] = parameter;
  char text[JMSG_LENGTH_MAX];
  (*err.format_message)(&common, text);
  return text;
}

// The picture is too large for the size limits, said as libjpeg says it.
[[noreturn]] void RaiseTooBig() {
  throw EJPEG(JERR_IMAGE_TOO_BIG, JpegMessageText(JERR_IMAGE_TOO_BIG, kMaxPictureSide));
}

// A failure: libjpeg's error with its own text, or, for a reader whose data ran out first, the end
// of the data, which is what the user needs to hear.
[[noreturn]] void Raise(const ErrorTrap& trap) {
  if (trap.endedEarly) throw EInvalidGraphic(Msg::PictureEndsEarly, {});
  throw EJPEG(trap.pub.msg_code, trap.text);
}

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
  jpeg_progress_mgr progress;
  JSAMPARRAY cmykRow;  // in libjpeg's image pool; set for CMYK and YCCK files only
  FILE* input;         // the file read a block at a time, or null to read from memory

  Decoder() : cinfo{}, trap{}, progress{}, cmykRow(nullptr), input(nullptr) {}
  // Safe on a zeroed or half-created object too.
  ~Decoder() {
    jpeg_destroy_decompress(&cinfo);
    if (input) std::fclose(input);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

// Steps up to jpeg_read_header, from d->input or else from memory, with the picture size limits
// checked. Returns 0, or libjpeg's message code.
int ReadHeader(Decoder* d, const uint8_t* data, size_t size, long maxMemory) {
  j_decompress_ptr cinfo = &d->cinfo;
  InstallTrap(d->trap);
  cinfo->err = &d->trap.pub;
  if (setjmp(d->trap.jump)) return d->trap.pub.msg_code;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = maxMemory;
  d->progress.progress_monitor = LimitScans;
  cinfo->progress = &d->progress;
  if (d->input)
    jpeg_stdio_src(cinfo, d->input);
  else
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  // Before libjpeg allocates anything sized by the picture, and before we do.
  if (!PictureSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    cinfo->err->msg_parm.i[0] = int(kMaxPictureSide);
    RaiseJpegError(reinterpret_cast<j_common_ptr>(cinfo), JERR_IMAGE_TOO_BIG);
  }
  return 0;
}

// Sets the output, 1/scaleDenom of the picture's size, and has libjpeg work out that size.
// Returns 0, or libjpeg's message code.
int PlanOutput(Decoder* d, unsigned scaleDenom) {
  j_decompress_ptr cinfo = &d->cinfo;
  if (setjmp(d->trap.jump)) return d->trap.pub.msg_code;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  // Straight into the bitmap's blue-green-red rows; libjpeg has no CMYK-to-RGB conversion.
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  cinfo->scale_num = 1;
  cinfo->scale_denom = scaleDenom;
  cinfo->do_fancy_upsampling = TRUE;
  cinfo->quantize_colors = FALSE;
  cinfo->buffered_image = FALSE;
  jpeg_calc_output_dimensions(cinfo);
  return 0;
}

// jpeg_start_decompress, where libjpeg allocates its own working memory. Returns 0, or libjpeg's
// message code.
int StartDecompress(Decoder* d) {
  j_decompress_ptr cinfo = &d->cinfo;
  if (setjmp(d->trap.jump)) return d->trap.pub.msg_code;
  jpeg_start_decompress(cinfo);
  if (cinfo->out_color_space == JCS_CMYK) {
    d->cmykRow = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                             cinfo->output_width * 4, 1);
  }
  return 0;
}

inline uint8_t MulDiv255(unsigned a, unsigned b) {
  return uint8_t((a * b + 127) / 255);
}

// Adobe's files (the ones with its marker) store CMYK inverted: 255 means no ink.
void CmykToBgr(const uint8_t* src, JDIMENSION width, bool inverted, uint8_t* dst) {
  const unsigned flip = inverted ? 0 : 255;
  for (JDIMENSION x = 0; x < width; ++x, src += 4, dst += 3) {
    unsigned c = src[0] ^ flip, m = src[1] ^ flip, y = src[2] ^ flip, k = src[3] ^ flip;
    dst[0] = MulDiv255(y, k);
    dst[1] = MulDiv255(m, k);
    dst[2] = MulDiv255(c, k);
  }
}

// Reads every row into the bitmap, then jpeg_finish_decompress, which may still fail. Returns 0,
// or libjpeg's message code.
int ReadRows(Decoder* d, TBitmap* bitmap) {
  j_decompress_ptr cinfo = &d->cinfo;
  if (setjmp(d->trap.jump)) return d->trap.pub.msg_code;
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION y = cinfo->output_scanline;
    JDIMENSION got;
    if (d->cmykRow) {
      got = jpeg_read_scanlines(cinfo, d->cmykRow, 1);
      if (got == 1)
        CmykToBgr(d->cmykRow[0], cinfo->output_width, cinfo->saw_Adobe_marker,
                  bitmap->ScanLine(int32_t(y)));
    } else {
      JSAMPROW rows[kMaxRowsPerCall];
      JDIMENSION n = std::min<JDIMENSION>(cinfo->output_height - y, kMaxRowsPerCall);
      for (JDIMENSION i = 0; i < n; ++i) rows[i] = bitmap->ScanLine(int32_t(y + i));
      got = jpeg_read_scanlines(cinfo, rows, n);
    }
    if (got == 0) break;  // our sources never suspend; never loop forever
  }
  jpeg_finish_decompress(cinfo);
  return 0;
}

struct Encoder {
  jpeg_compress_struct cinfo;
  ErrorTrap trap;
  unsigned char* buffer;  // jpeg_mem_dest's, grown with malloc
  unsigned long size;

  Encoder() : cinfo{}, trap{}, buffer(nullptr), size(0) {}
  ~Encoder() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

int Encode(Encoder* e, const TBitmap* bitmap, int quality) {
  j_compress_ptr cinfo = &e->cinfo;
  InstallTrap(e->trap);
  cinfo->err = &e->trap.pub;
  if (setjmp(e->trap.jump)) return e->trap.pub.msg_code;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, &e->buffer, &e->size);
  cinfo->image_width = JDIMENSION(bitmap->Width());
  cinfo->image_height = JDIMENSION(bitmap->Height());
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    const JDIMENSION y = cinfo->next_scanline;
    JSAMPROW rows[kMaxRowsPerCall];
    JDIMENSION n = std::min<JDIMENSION>(cinfo->image_height - y, kMaxRowsPerCall);
    // libjpeg only reads the rows; its prototype lacks the const.
    for (JDIMENSION i = 0; i < n; ++i)
      rows[i] = const_cast<uint8_t*>(bitmap->ScanLine(int32_t(y + i)));
    if (jpeg_write_scanlines(cinfo, rows, n) == 0) break;
  }
  jpeg_finish_compress(cinfo);
  return 0;
}

// A decode cannot write into the caller's picture (libjpeg may still fail at the very end), so it
// needs a second picture's memory. The memory of the picture a decode replaced is kept for the
// next one: faulting in fresh memory can cost more than the decoding itself. Only pictures up to
// this size are kept, so that a huge one's memory is not held on to.
constexpr size_t kMaxSpareBytes = size_t(64) << 20;

class SparePicture {
 public:
  SparePicture() { bitmap.Swap(Spare()); }
  ~SparePicture() {
    if (bitmap.SizeInBytes() <= kMaxSpareBytes) Spare().Swap(bitmap);
  }
  SparePicture(const SparePicture&) = delete;
  SparePicture& operator=(const SparePicture&) = delete;

  TBitmap bitmap;

 private:
  static TBitmap& Spare() {
    thread_local TBitmap spare;
    return spare;
  }
};

// Decodes what ReadHeader began, at 1/scaleDenom of its size, once the picture is known to fit
// the memory for its use.
void Decode(Decoder& decoder, unsigned scaleDenom, PictureUse use, TBitmap& out) {
  if (PlanOutput(&decoder, scaleDenom)) Raise(decoder.trap);
  const int32_t w = int32_t(decoder.cinfo.output_width), h = int32_t(decoder.cinfo.output_height);
  RequirePictureMemory(w, h, use);
  if (StartDecompress(&decoder)) Raise(decoder.trap);
  // Sized only once the size is known to be within the limits. A decode that succeeds has written
  // every pixel: jpeg_finish_decompress fails (JERR_TOO_LITTLE_DATA) unless every row was read. So
  // only the rows' padding of a reused picture is cleared, that no byte of an earlier picture stays
  // behind; a picture of a new size comes zeroed.
  SparePicture picture;
  TBitmap& bitmap = picture.bitmap;
  const bool sameSize = bitmap.Width() == w && bitmap.Height() == h;
  bitmap.SetSize(w, h);
  const size_t rowBytes = size_t(3) * size_t(w), padding = size_t(bitmap.Stride()) - rowBytes;
  if (sameSize && padding > 0)
    for (int32_t y = 0; y < h; ++y) std::memset(bitmap.ScanLine(y) + rowBytes, 0, padding);
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  if (ReadRows(&decoder, &bitmap)) Raise(decoder.trap);
  // A file cut short decodes to the end with the rest made up: refused like any other reader's.
  if (decoder.trap.endedEarly) Raise(decoder.trap);
  out.Swap(bitmap);  // the replaced picture's memory becomes the spare
}

// The largest of libjpeg's reduced scales that brings the picture within kJpegPreviewPixels; the
// smallest when none does.
unsigned PreviewScale(uint64_t width, uint64_t height) {
  for (unsigned denom : {1u, 2u, 4u}) {
    if (((width + denom - 1) / denom) * ((height + denom - 1) / denom) <= kJpegPreviewPixels)
      return denom;
  }
  return 8;
}

}  // namespace

void LoadJpegFromMemory(const uint8_t* data, size_t size, TBitmap& out) {
  auto decoder = std::make_unique<Decoder>();
  if (ReadHeader(decoder.get(), data, size, kJpegMaxMemory)) Raise(decoder->trap);
  Decode(*decoder, 1, PictureUse::kWorking, out);
}

void LoadJpegFromFile(const std::string& path, TBitmap& out) {
  PictureFileBytes file = ReadPictureFile(path);
  if (file.status == PictureFileBytes::Status::kTooLarge) RaiseTooBig();
  LoadJpegFromMemory(file.data.get(), file.size, out);
}

void LoadJpegPreviewFromFile(const std::string& path, TBitmap& out) {
  auto decoder = std::make_unique<Decoder>();
  {
    ReadableFile file(path);
    if (!file.IsOpen()) throw file.OpenError();
    decoder->input = ::fdopen(file.Fd(), "rb");
    if (!decoder->input) throw file.OpenError();
    file.Release();  // closed with the stream
  }
  if (ReadHeader(decoder.get(), nullptr, 0, kJpegPreviewMemory)) Raise(decoder->trap);
  Decode(*decoder, PreviewScale(decoder->cinfo.image_width, decoder->cinfo.image_height),
         PictureUse::kPreview, out);
}

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
  auto encoder = std::make_unique<Encoder>();
  if (Encode(encoder.get(), &bitmap, quality))
    throw EJPEG(encoder->trap.pub.msg_code, encoder->trap.text);
  return std::string(reinterpret_cast<const char*>(encoder->buffer), encoder->size);
}

void SaveJpegToFile(const TBitmap& bitmap, const std::string& path, int quality) {
  auto encoder = std::make_unique<Encoder>();
  if (Encode(encoder.get(), &bitmap, quality))
    throw EJPEG(encoder->trap.pub.msg_code, encoder->trap.text);
  SaveFileReplacing(
      path, std::string_view(reinterpret_cast<const char*>(encoder->buffer), encoder->size));
}
