#pragma once
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Types.h"
#include "screen/x11/XImageRows.h"

// Reads rectangles of the root window into 24-bit rows: through an MIT-SHM segment where the
// server offers it (kept from one grab to the next, made larger when a grab needs more), plain
// GetImage otherwise and whenever the shared-memory path fails.
class X11ScreenGrabber {
 public:
  enum class Method { Shm, GetImage };

  X11ScreenGrabber(xcb_connection_t* connection, const xcb_screen_t* screen);
  ~X11ScreenGrabber();
  X11ScreenGrabber(const X11ScreenGrabber&) = delete;
  X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;

  // The root window's size now (it changes with the screen configuration).
  TPoint RootSize();

  // Copies rect, which lies inside the root window, into rows of rect.Width() * 3 bytes starting
  // at dst, dstStride bytes apart. Raises Exception when the screen cannot be read.
  void Read(const TRect& rect, uint8_t* dst, size_t dstStride);

  // The pixel layout the server uses for the root window.
  const XPixelLayout& Layout() const { return layout_; }
  // How the last Read got its pixels.
  Method LastMethod() const { return lastMethod_; }
  // Whether Read may use MIT-SHM (it still falls back when the server refuses). On by default.
  void AllowShm(bool allow) { shmAllowed_ = allow; }
  bool ShmUsable();
  // Large reads go in bands of about this many bytes of X image.
  void SetBandBytes(size_t bytes) { bandBytes_ = bytes > 0 ? bytes : 1; }

  // Only the MIT-SHM transfer of rect into the segment, nothing converted: the yardstick of the
  // benchmark. False when MIT-SHM cannot be used.
  bool TransferOnly(const TRect& rect);

 private:
  struct Segment;

  void CheckFormat() const;
  bool ReadShm(const TRect& rect, uint8_t* dst, size_t dstStride);
  void ReadGetImage(const TRect& rect, uint8_t* dst, size_t dstStride);
  bool EnsureSegment(size_t bytes);
  void DropShm();
  int BandRows(int width, int height) const;

  xcb_connection_t* c_;
  xcb_window_t root_;
  int depth_;
  int scanlinePad_ = 32;
  XPixelLayout layout_;
  std::string formatProblem_;
  bool shmChecked_ = false;
  bool shmPresent_ = false;
  bool shmAllowed_ = true;
  bool shmBroken_ = false;
  std::unique_ptr<Segment> segment_;
  Method lastMethod_ = Method::GetImage;
  size_t bandBytes_ = size_t(2) << 20;
};
