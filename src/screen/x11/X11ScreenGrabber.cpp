#include "screen/x11/X11ScreenGrabber.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <vector>

#include "core/Exceptions.h"
#include "screen/x11/XcbUtil.h"

using xcbutil::Owned;

// A System V segment attached on both sides. It is marked for removal as soon as the server has
// attached it, so it disappears with the last detach even if the program dies.
struct X11ScreenGrabber::Segment {
  xcb_connection_t* c = nullptr;
  xcb_shm_seg_t seg = 0;
  uint8_t* addr = nullptr;
  size_t size = 0;

  ~Segment() {
    if (seg) {
      xcb_shm_detach(c, seg);
      xcb_flush(c);
    }
    if (addr) shmdt(addr);
  }
};

namespace {

constexpr uint32_t kAllPlanes = ~0u;

std::string ScreenError(const std::string& why) {
  return "Cannot read the screen: " + why;
}

}  // namespace

X11ScreenGrabber::X11ScreenGrabber(xcb_connection_t* connection, const xcb_screen_t* screen)
    : c_(connection), root_(screen->root), depth_(screen->root_depth) {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  layout_.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;

  int bitsPerPixel = 0;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth_) {
      bitsPerPixel = it.data->bits_per_pixel;
      scanlinePad_ = it.data->scanline_pad;
    }
  }
  layout_.bitsPerPixel = bitsPerPixel;

  const xcb_visualtype_t* visual = nullptr;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == screen->root_visual) {
        visual = v.data;
        break;
      }
    }
  }
  bool trueColour = visual && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                               visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
  if (trueColour) {
    layout_.redMask = visual->red_mask;
    layout_.greenMask = visual->green_mask;
    layout_.blueMask = visual->blue_mask;
  }
  if (!trueColour || !XPixelLayoutSupported(layout_)) {
    formatProblem_ = ScreenError("its pixel format (depth " + std::to_string(depth_) + ", " +
                                 std::to_string(bitsPerPixel) +
                                 " bits per pixel, no true-colour visual) is not supported");
  }
}

X11ScreenGrabber::~X11ScreenGrabber() = default;

void X11ScreenGrabber::CheckFormat() const {
  if (!formatProblem_.empty()) throw Exception(formatProblem_);
  if (xcb_connection_has_error(c_))
    throw Exception(ScreenError("the connection to the X server is broken"));
}

TPoint X11ScreenGrabber::RootSize() {
  auto geometry = xcbutil::Wait(xcb_get_geometry_reply, c_, xcb_get_geometry(c_, root_));
  if (!geometry) {
    CheckFormat();
    throw Exception(ScreenError("the X server does not report the screen's size"));
  }
  return {geometry->width, geometry->height};
}

bool X11ScreenGrabber::ShmUsable() {
  if (!shmChecked_) {
    shmChecked_ = true;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
    if (ext && ext->present) {
      auto version = xcbutil::Wait(xcb_shm_query_version_reply, c_, xcb_shm_query_version(c_));
      shmPresent_ = version != nullptr;
    }
  }
  return shmPresent_ && shmAllowed_ && !shmBroken_;
}

void X11ScreenGrabber::DropShm() {
  segment_.reset();
  shmBroken_ = true;
}

bool X11ScreenGrabber::EnsureSegment(size_t bytes) {
  if (segment_ && segment_->size >= bytes) return true;
  segment_.reset();
  int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  auto segment = std::make_unique<Segment>();
  segment->c = c_;
  segment->addr = static_cast<uint8_t*>(addr);
  segment->size = bytes;
  xcb_shm_seg_t seg = xcb_generate_id(c_);
  // A server in another IPC namespace (remote, container) refuses the attach.
  int error = xcbutil::Check(c_, xcb_shm_attach_checked(c_, seg, uint32_t(id), 0));
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    shmBroken_ = true;  // the server cannot share memory with us; the segment detaches our side
    return false;
  }
  segment->seg = seg;
  segment_ = std::move(segment);
  return true;
}

// Large grabs go in bands through two slots of the segment: the server fills one while this side
// converts the other. Bands of 2 MB (a 3840 x 2160 screen in sixteen) keep the segment small and
// warm in the caches: a whole 4K grab took 3.0 ms against 3.9 ms in bands of 8 MB, and a process
// that grabs once touches 4 MB of fresh shared memory instead of 33 MB.
int X11ScreenGrabber::BandRows(int width, int height) const {
  const size_t stride = XImageStride(width, layout_.bitsPerPixel, scanlinePad_);
  const size_t total = stride * size_t(height);
  const size_t bands = std::max<size_t>(1, (total + bandBytes_ - 1) / bandBytes_);
  return int((size_t(height) + bands - 1) / bands);
}

bool X11ScreenGrabber::ReadShm(const TRect& rect, uint8_t* dst, size_t dstStride) {
  const int width = rect.Width(), height = rect.Height();
  const size_t stride = XImageStride(width, layout_.bitsPerPixel, scanlinePad_);
  const int band = BandRows(width, height);
  const int bands = (height + band - 1) / band;
  // Two bands' room at most, taken in turn: the server fills one while this side converts the
  // other, and a segment of the whole screen would be mostly fresh memory, whose first touch on
  // both sides costs more than the transfer (about 4 ms a megabyte on a busy virtual machine).
  const int slots = std::min(bands, 2);
  const size_t slotBytes = stride * size_t(band);
  if (!EnsureSegment(slotBytes * size_t(slots))) return false;
  std::vector<xcb_shm_get_image_cookie_t> cookies;
  const auto request = [&](int i) {
    const int y = i * band;
    cookies.push_back(xcb_shm_get_image(c_, root_, int16_t(rect.Left), int16_t(rect.Top + y),
                                        uint16_t(width), uint16_t(std::min(band, height - y)),
                                        kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->seg,
                                        uint32_t(size_t(i % slots) * slotBytes)));
  };
  for (int i = 0; i < slots; ++i) request(i);
  for (int i = 0; i < bands; ++i) {
    auto reply = xcbutil::Wait(xcb_shm_get_image_reply, c_, cookies[size_t(i)]);
    const int y = i * band;
    const int rows = std::min(band, height - y);
    if (!reply || reply->depth != depth_ || reply->size < stride * size_t(rows)) {
      for (size_t j = size_t(i) + 1; j < cookies.size(); ++j)
        xcb_discard_reply(c_, cookies[j].sequence);
      DropShm();
      return false;
    }
    XRowsToBgr24(segment_->addr + size_t(i % slots) * slotBytes, stride, width, rows, layout_,
                 dst + size_t(y) * dstStride, dstStride);
    // Its slot is free again: the band after next goes there.
    if (i + slots < bands) request(i + slots);
  }
  return true;
}

void X11ScreenGrabber::ReadGetImage(const TRect& rect, uint8_t* dst, size_t dstStride) {
  const int width = rect.Width(), height = rect.Height();
  const size_t stride = XImageStride(width, layout_.bitsPerPixel, scanlinePad_);
  const int band = BandRows(width, height);
  std::vector<xcb_get_image_cookie_t> cookies;
  for (int y = 0; y < height; y += band) {
    int rows = std::min(band, height - y);
    cookies.push_back(xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(rect.Left),
                                    int16_t(rect.Top + y), uint16_t(width), uint16_t(rows),
                                    kAllPlanes));
  }
  for (size_t i = 0; i < cookies.size(); ++i) {
    int error = 0;
    auto reply = xcbutil::Wait(xcb_get_image_reply, c_, cookies[i], &error);
    const int y = int(i) * band;
    const int rows = std::min(band, height - y);
    const bool complete =
        reply && size_t(xcb_get_image_data_length(reply.get())) >= stride * size_t(rows);
    if (!complete) {
      for (size_t j = i + 1; j < cookies.size(); ++j) xcb_discard_reply(c_, cookies[j].sequence);
      CheckFormat();
      throw Exception(ScreenError("the X server refused the image request (X error " +
                                  std::to_string(error) + ")"));
    }
    XRowsToBgr24(xcb_get_image_data(reply.get()), stride, width, rows, layout_,
                 dst + size_t(y) * dstStride, dstStride);
  }
}

void X11ScreenGrabber::Read(const TRect& rect, uint8_t* dst, size_t dstStride) {
  CheckFormat();
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  if (ShmUsable() && ReadShm(rect, dst, dstStride)) {
    lastMethod_ = Method::Shm;
    return;
  }
  ReadGetImage(rect, dst, dstStride);
  lastMethod_ = Method::GetImage;
}

bool X11ScreenGrabber::TransferOnly(const TRect& rect) {
  CheckFormat();
  if (!ShmUsable()) return false;
  const size_t stride = XImageStride(rect.Width(), layout_.bitsPerPixel, scanlinePad_);
  if (!EnsureSegment(stride * size_t(rect.Height()))) return false;
  auto reply =
      xcbutil::Wait(xcb_shm_get_image_reply, c_,
                    xcb_shm_get_image(c_, root_, int16_t(rect.Left), int16_t(rect.Top),
                                      uint16_t(rect.Width()), uint16_t(rect.Height()), kAllPlanes,
                                      XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->seg, 0));
  return reply != nullptr;
}
