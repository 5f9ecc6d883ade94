// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/x11/X11Cursor.h"

#include <xcb/xfixes.h>

#include <cstring>

#include "screen/x11/XcbUtil.h"

bool ReadX11Cursor(xcb_connection_t* c, TPointerImage& pointer, std::string& why) {
  // The connection caches this reply and owns it, so it is not freed here.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (!extension || !extension->present) {
    why = "The X server has no XFixes extension, which shows the pointer's picture.";
    return false;
  }
  // XFixes answers only a client that has said which version it speaks; the cursor image came
  // with version 1.
  xcbutil::Wait(xcb_xfixes_query_version_reply, c, xcb_xfixes_query_version(c, 1, 0));
  const xcbutil::Owned<xcb_xfixes_get_cursor_image_reply_t> image =
      xcbutil::Wait(xcb_xfixes_get_cursor_image_reply, c, xcb_xfixes_get_cursor_image(c));
  if (!image) {
    why = "The X server did not give the pointer's picture.";
    return false;
  }
  // This points into the reply that image holds, so the pixels are copied into pointer before the
  // function returns.
  const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
  const size_t count = size_t(image->width) * image->height;
  // The length counts 32-bit pixels, not bytes. A reply shorter than width times height would make
  // the copy below read past its end.
  if (size_t(xcb_xfixes_get_cursor_image_cursor_image_length(image.get())) < count) {
    why = "The X server gave a damaged picture of the pointer.";
    return false;
  }
  // The pointer is filled only after the last check, so a false return leaves it as the caller
  // passed it.
  pointer.Width = image->width;
  pointer.Height = image->height;
  pointer.Hotspot = {image->xhot, image->yhot};
  pointer.Position = {image->x, image->y};
  pointer.Pixels.assign(pixels, pixels + count);
  return true;
}
