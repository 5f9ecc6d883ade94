/*
 * Checks that a 16-bit root window is read back correctly as 24-bit colour. A private server gets
 * a computed pattern drawn on its root, and the grabber then reads that area twice, by shared
 * memory and by GetImage. The same pattern function supplies the drawn pixels and the expected
 * ones, so no table of colours is needed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "XTestSupport.h"
#include "screen/x11/X11ScreenGrabber.h"

namespace {

// 5-6-5 pixels widened by repeating their top bits, written out here on its own.
uint32_t Rgb565ToRgb(uint16_t v) {
  uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
  // Repeating the top bits keeps both ends of the range: 31 becomes 248 | 7 = 255, and 0 stays 0.
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

uint16_t Pattern(int x, int y) {
  // The cast wraps the sum to 16 bits: at (36, 4) it is 69536, which becomes 4000.
  return uint16_t(x * 1771 + y * 977 + (x * y) * 13);
}

// A 16-bit server of our own: known 5-6-5 pixels drawn on its root come back widened, through
// shared memory and through GetImage, for a width whose rows carry padding.
TEST(X11Depth16, GrabReadsSixteenBitRoot) {
  xtest::PrivateXServer server(320, 200, 16);
  if (server.Display().empty()) GTEST_SKIP() << "Xvfb is not available";
  xtest::OtherClient client(server.Display().c_str());
  const xcb_screen_t* screen = client.Screen();
  ASSERT_EQ(screen->root_depth, 16);
  xcb_connection_t* c = client.Connection();
  const bool msb = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;

  const int x0 = 10, y0 = 7, width = 37, height = 5;
  // Rows are padded to four bytes: 37 pixels take 74 bytes and the stride is 76.
  const int stride = (width * 2 + 3) & ~3;
  std::vector<uint8_t> data(size_t(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint16_t v = Pattern(x, y);
      // The image must be in the server's byte order, so the low byte goes second on an MSB-first
      // server.
      data[size_t(y) * stride + 2 * x + (msb ? 1 : 0)] = uint8_t(v);
      data[size_t(y) * stride + 2 * x + (msb ? 0 : 1)] = uint8_t(v >> 8);
    }
  xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, screen->root, 0, nullptr);
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, gc, width, height, x0, y0, 0, 16,
                uint32_t(data.size()), data.data());
  client.Sync();

  X11ScreenGrabber grabber(c, screen);
  EXPECT_EQ(grabber.Layout().bitsPerPixel, 16);
  EXPECT_EQ(grabber.RootSize(), (TPoint{320, 200}));
  for (bool shm : {true, false}) {
    grabber.AllowShm(shm);
    // A new bitmap for each pass, so pixels from the first cannot make the second succeed.
    TBitmap target(width, height);
    grabber.Read({x0, y0, x0 + width, y0 + height}, target.Bits(), size_t(target.Stride()));
    // Without this check, a fallback from one method to the other would go unnoticed, as the
    // pixels would be the same.
    EXPECT_EQ(grabber.LastMethod(),
              shm ? X11ScreenGrabber::Method::Shm : X11ScreenGrabber::Method::GetImage);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t rgb = Rgb565ToRgb(Pattern(x, y));
        ASSERT_EQ(target.Pixel(x, y), RGBColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)))
            << (shm ? "MIT-SHM" : "GetImage") << ", pixel " << x << ", " << y;
      }
  }
}

}  // namespace
