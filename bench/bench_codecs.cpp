// SPDX-License-Identifier: GPL-3.0-or-later
// The codecs on a 4K picture beside their floors: memcpy of the picture, and plain libjpeg-turbo
// encoding and decoding the same picture in memory with the same settings.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "files/FileWrite.h"

namespace {

// Times JPEG encoding and decoding, BMP saving and loading, and a bare memcpy, on one generated 4K
// picture. The picture and its JPEG file are function-local statics, built on first use and then
// shared by the benchmarks that need them. Each JPEG benchmark has a twin that calls libjpeg
// directly, where a library error comes back as false through a long jump. Each benchmark also
// holds a counter object that reports page faults when the function returns.
constexpr int kWidth = 3840, kHeight = 2160;

// Screen-like content: smooth gradients, flat panels with sharp edges, and some noise.
const TBitmap& Picture() {
  static const TBitmap picture = [] {
    TBitmap b(kWidth, kHeight);
    b.SetPixelFormat(TPixelFormat::pf24bit);
    // The fixed seed gives the same noise, and so the same picture, on every run, which keeps
    // figures comparable.
    std::mt19937 rng(7);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < kWidth; ++x, p += 3) {
        // Panels are 240 x 180 tiles on every third diagonal: x = 480, y = 180 gives 2 + 1 = 3, a
        // panel, while x = 240, y = 0 gives 1, a gradient.
        bool panel = ((x / 240) + (y / 180)) % 3 == 0;
        int noise = int(rng() % 9) - 4;
        // Noise runs from -4 to 4, so the ends need the clamp: at x = 3839 the gradient is 254,
        // and 254 + 4 would wrap to 2 as a byte.
        p[0] = uint8_t(panel ? 240 : std::clamp(x * 255 / kWidth + noise, 0, 255));
        p[1] = uint8_t(panel ? 240 : std::clamp(y * 255 / kHeight + noise, 0, 255));
        // Inside a panel only this channel changes, between 30 and 240 in cells of 8 x 16 pixels,
        // which makes the sharp edges. Outside, 128 + noise stays within 124 to 132 and needs no
        // clamp.
        p[2] = uint8_t(panel ? ((x / 8 + y / 16) % 2 ? 30 : 240) : 128 + noise);
      }
    }
    return b;
  }();
  return picture;
}

long MinorFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Page faults per iteration: fresh memory costs more than the copying on some machines.
class FaultCounter {
 public:
  // Declared first in each benchmark, so it is destroyed last: the count covers the setup as well
  // as the loop, averaged over the iterations.
  explicit FaultCounter(benchmark::State& state) : state_(state), start_(MinorFaults()) {}
  ~FaultCounter() {
    state_.counters["faults"] =
        benchmark::Counter(double(MinorFaults() - start_), benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  long start_;
};

void BM_Memcpy(benchmark::State& state) {
  FaultCounter faults(state);
  const TBitmap& src = Picture();
  TBitmap dst(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), src.SizeInBytes());
    benchmark::DoNotOptimize(dst.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.SizeInBytes()));
}

// ---- plain libjpeg-turbo, same settings, errors end the benchmark ----

struct PlainTrap {
  // Must stay the first member: the error handler gets a pointer to this part and casts it back to
  // the whole struct.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

}  // namespace

extern "C" {
// libjpeg does not expect error_exit to return, so this jumps back to the setjmp in the function
// that made the call, which must still be running.
[[noreturn]] static void PlainErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<PlainTrap*>(cinfo->err)->jump, 1);
}
}

namespace {

bool PlainEncode(const TBitmap* b, unsigned char** out, unsigned long* size) {
  jpeg_compress_struct cinfo{};
  PlainTrap trap;
  cinfo.err = jpeg_std_error(&trap.pub);
  trap.pub.error_exit = PlainErrorExit;
  // Zero on the first pass, 1 after an error. It stands before the first library call that can
  // fail, and the zeroed cinfo lets destroy run even if create did not finish.
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // With *out null and *size 0 the library allocates the buffer itself; the caller releases it
  // with free.
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = JDIMENSION(b->Width());
  cinfo.image_height = JDIMENSION(b->Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  // The defaults depend on in_color_space, so that is set before; they also reset the quality, so
  // that is set after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 84, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library's row type is not const, but compression only reads the row. next_scanline is
    // advanced by the write call.
    JSAMPROW row = const_cast<uint8_t*>(b->ScanLine(int32_t(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Allocates no pixels: the caller provides rows of stride bytes for the full height of the
// picture.
bool PlainDecode(const std::string* file, uint8_t* pixels, size_t stride) {
  jpeg_decompress_struct cinfo{};
  PlainTrap trap;
  cinfo.err = jpeg_std_error(&trap.pub);
  trap.pub.error_exit = PlainErrorExit;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file->data()), file->size());
  jpeg_read_header(&cinfo, TRUE);
  // Reading the header sets a default output colour space, so the choice must come after it and
  // before decompression starts.
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + cinfo.output_scanline * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

const std::string& EncodedPicture() {
  static const std::string file = EncodeJpeg(Picture(), 84);
  return file;
}

void BM_JpegEncode_Ours(benchmark::State& state) {
  FaultCounter faults(state);
  for (auto _ : state) {
    std::string file = EncodeJpeg(Picture(), 84);
    benchmark::DoNotOptimize(file.data());
  }
  // Read after the loop, so an encoding made here on first use is not timed.
  state.counters["bytes_out"] = double(EncodedPicture().size());
}

void BM_JpegEncode_Plain(benchmark::State& state) {
  FaultCounter faults(state);
  for (auto _ : state) {
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (!PlainEncode(&Picture(), &out, &size)) state.SkipWithError("libjpeg failed");
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}

void BM_JpegDecode_Ours(benchmark::State& state) {
  FaultCounter faults(state);
  const std::string& file = EncodedPicture();
  TBitmap out;
  for (auto _ : state) {
    LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
    benchmark::DoNotOptimize(out.Bits());
  }
}

void BM_JpegDecode_Plain(benchmark::State& state) {
  FaultCounter faults(state);
  const std::string& file = EncodedPicture();
  TBitmap out(kWidth, kHeight);
  for (auto _ : state) {
    if (!PlainDecode(&file, out.Bits(), size_t(out.Stride())))
      state.SkipWithError("libjpeg failed");
    benchmark::DoNotOptimize(out.Bits());
  }
}

std::string ShmPath() {
  return "/dev/shm/tolvane-bench-" + std::to_string(::getpid()) + ".bmp";
}

void BM_BmpWrite(benchmark::State& state) {
  FaultCounter faults(state);
  const std::string path = ShmPath();
  for (auto _ : state) SaveBmpToFile(Picture(), path);
  ::unlink(path.c_str());
}

// What writing the finished bytes alone costs (temporary file, fsync, rename): the part of a save
// that is the file system's.
void BM_BmpWrite_FileOnly(benchmark::State& state) {
  FaultCounter faults(state);
  const std::string path = ShmPath();
  // Encoded once before the loop, which leaves only the file write in the timing.
  const std::string bytes = EncodeBmp(Picture());
  for (auto _ : state) {
    if (!WriteFileReplacing(path, bytes)) state.SkipWithError("cannot write");
  }
  ::unlink(path.c_str());
}

void BM_BmpRead(benchmark::State& state) {
  FaultCounter faults(state);
  const std::string path = ShmPath();
  // The file to read is made before the loop starts the timer.
  SaveBmpToFile(Picture(), path);
  TBitmap out;
  for (auto _ : state) {
    LoadBmpFromFile(path, out);
    benchmark::DoNotOptimize(out.Bits());
  }
  ::unlink(path.c_str());
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncode_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpWrite_FileOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRead)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
