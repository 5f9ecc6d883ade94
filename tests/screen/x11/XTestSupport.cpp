/*
 * Gives the tests a view of the X server that does not pass through the code they check: a second
 * client connection, the output of command-line tools, and an X server of their own. OtherClient
 * sends requests on its own connection and ends most changes with a round trip, so their effect is
 * in place when the method returns. The window and screen readers run a tool through Run, pick
 * values out of its output and throw when something expected is missing.
 */
#include "XTestSupport.h"

#include <xcb/xcb_keysyms.h>

#include <sys/wait.h>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace xtest {

// Blocks until the command closes its output and exits. Bytes are appended by count, so zero bytes
// survive, which the binary xwd dump needs. Standard error is not captured.
std::string Run(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  // This catches only a failure to start the shell; an unknown command still yields a pipe, with
  // empty output and exit status 127.
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::array<char, 65536> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  int rc = pclose(pipe);
  // A command ended by a signal has no exit status and is reported as -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Runs the event loop for the full time even when nothing happens: processEvents returns once no
// event is pending, and the loop calls it again.
void Pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

OtherClient::OtherClient(const char* display) {
  int screenNumber = 0;
  c_ = xcb_connect(display, &screenNumber);
  // xcb_connect returns a connection object even when it fails, so the error has to be asked for.
  if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot connect to the X server");
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  // The display name also picks the screen: ":0.1" sets screenNumber to 1 and takes one step from
  // the first screen.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  screen_ = it.data;
}

OtherClient::~OtherClient() {
  xcb_disconnect(c_);
}

// The server handles a connection's requests in order, so once this reply arrives all earlier ones
// have been carried out. The reply's content does not matter.
void OtherClient::Sync() {
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Reads the keyboard mapping afresh on each call, so a layout change is seen. Where several keys
// give the keysym the first is used; 0 means none does.
uint8_t OtherClient::Keycode(uint32_t keysym) {
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
  uint8_t code = codes ? codes[0] : 0;
  std::free(codes);
  xcb_key_symbols_free(symbols);
  return code;
}

// Returns 0 on success or the X error code, BadAccess when another client holds the combination.
// The check waits for the server's answer, so a successful grab is already active. It covers
// exactly these modifiers; with Caps Lock on, another mask is needed.
int OtherClient::GrabKey(uint16_t modifiers, uint8_t keycode) {
  xcb_generic_error_t* error =
      xcb_request_check(c_, xcb_grab_key_checked(c_, 0, Root(), modifiers, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  int code = error ? error->error_code : 0;
  std::free(error);
  return code;
}

void OtherClient::UngrabKey(uint16_t modifiers, uint8_t keycode) {
  xcb_ungrab_key(c_, keycode, Root(), modifiers);
  Sync();
}

// Colour of a pixel counted from the window's own corner. For (37, 91): red 350 & 0xff = 0x5e,
// green (37 ^ 273) & 0xff = 0x34, blue 3407 & 0xff = 0x4f, together 0x5e344f.
uint32_t OtherClient::PatternPixel(int x, int y) {
  uint32_t r = uint32_t(x * 7 + y) & 0xff, g = uint32_t(x ^ (y * 3)) & 0xff,
           b = uint32_t(x * y + 40) & 0xff;
  return (r << 16) | (g << 8) | b;
}

// Nothing here destroys the window; it goes away when this client disconnects, so the client must
// outlive the pattern's use.
xcb_window_t OtherClient::ShowPattern(int x, int y, int width, int height) {
  if (screen_->root_depth != 24) throw std::runtime_error("pattern windows need a depth-24 root");
  xcb_window_t w = xcb_generate_id(c_);
  // Values must follow the order of the mask bits: background first, then override-redirect, which
  // keeps a window manager from framing or moving the window.
  const uint32_t values[] = {screen_->black_pixel, 1};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, Root(), int16_t(x), int16_t(y), uint16_t(width),
                    uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c_, w);
  xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, w, 0, nullptr);
  // Image data has to arrive in the server's byte order: 0x5e344f is sent as 4f 34 5e 00 or as 00
  // 5e 34 4f.
  const bool msb = xcb_get_setup(c_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  std::vector<uint8_t> data(size_t(width) * height * 4);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      uint32_t v = PatternPixel(px, py);
      uint8_t* p = &data[(size_t(py) * width + px) * 4];
      if (msb) {
        p[0] = 0, p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
      } else {
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = 0;
      }
    }
  // Sent after the map request, because drawing into an unmapped window is normally lost. The
  // picture travels as one request, 76800 bytes for 160 x 120, so its size is bound by the
  // server's request limit.
  xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, uint16_t(width), uint16_t(height), 0, 0, 0,
                24, uint32_t(data.size()), data.data());
  xcb_free_gc(c_, gc);
  Sync();
  return w;
}

// Does not throw when the server fails to start; display_ is then left unset, and the caller has
// to look at it.
PrivateXServer::PrivateXServer(int width, int height, int depth)
    : process_(std::make_unique<QProcess>()) {
  const QString screen = QString("%1x%2x%3").arg(width).arg(height).arg(depth);
  // Xvfb writes the display number it picked to descriptor 1, our pipe.
  // -noreset: settings made by short-lived clients (xrandr) outlive them.
  process_->start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp",
                           "-noreset", "+extension", "MIT-SHM"});
  if (!process_->waitForStarted(5000)) return;
  QByteArray number;
  // The number can arrive in pieces, so reading goes on until the newline, or until the server
  // exits or stays silent for five seconds.
  while (!number.contains('\n') && process_->waitForReadyRead(5000))
    number += process_->readAllStandardOutput();
  number = number.trimmed();
  if (!number.isEmpty()) display_ = ":" + number.toStdString();
}

PrivateXServer::~PrivateXServer() {
  if (process_->state() == QProcess::NotRunning) return;
  // Asks the server to quit and kills it only after three seconds. The waits let the process end
  // before its QProcess object is destroyed.
  process_->terminate();
  if (!process_->waitForFinished(3000)) {
    process_->kill();
    process_->waitForFinished(3000);
  }
}

namespace {

uint32_t BigEndian32(const std::string& s, size_t at) {
  if (at + 4 > s.size()) throw std::runtime_error("xwd output is cut short");
  // Going through uint8_t stops a signed char such as 0xff from widening to 0xffffffff.
  auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// The text after "label" on xwininfo's line holding it.
std::string Field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) throw std::runtime_error("xwininfo printed no \"" + label + "\"");
  // Without a final newline, end is npos and substr simply runs to the end of the text.
  size_t end = text.find('\n', at);
  std::string value = text.substr(at + label.size(), end - at - label.size());
  size_t first = value.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : value.substr(first);
}

}  // namespace

TBitmap XwdRoot() {
  const std::string xwd = Run("xwd -root -silent");
  uint32_t h[25];
  // The header is a run of big-endian 32-bit words whatever the pixel byte order; empty output
  // already throws at the first word.
  for (int i = 0; i < 25; ++i) h[i] = BigEndian32(xwd, size_t(i) * 4);
  const uint32_t headerSize = h[0], width = h[4], height = h[5], byteOrder = h[7];
  const uint32_t bitsPerPixel = h[11], bytesPerLine = h[12], ncolors = h[19];
  const uint32_t masks[3] = {h[14], h[15], h[16]};  // red, green, blue
  // With exactly 8 bits a channel, shifting alone yields the final byte and no widening is needed.
  for (uint32_t m : masks)
    if (std::popcount(m) != 8) throw std::runtime_error("xwd: expected 8-bit colour masks");
  if (bitsPerPixel != 32 && bitsPerPixel != 24)
    throw std::runtime_error("xwd: expected 24 or 32 bits per pixel");
  // The pixels follow the header, whose size varies with the window name it includes, and the
  // colour table of 12 bytes an entry.
  const size_t pixels = size_t(headerSize) + 12 * size_t(ncolors);
  // Checked once for the whole image, so the loops below can read without checks.
  if (pixels + size_t(bytesPerLine) * height > xwd.size())
    throw std::runtime_error("xwd output is cut short");
  TBitmap out(static_cast<int32_t>(width), static_cast<int32_t>(height));
  const int bytes = int(bitsPerPixel / 8);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(xwd.data()) + pixels +
                      size_t(y) * bytesPerLine + size_t(x) * bytes;
      // Bytes 10 20 30 00 with byte order 0 make 0x302010; the red mask 0xff0000 then shifts right
      // by 16 to give 0x30.
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i)
        v |= byteOrder == 0 ? uint32_t(p[i]) << (8 * i) : uint32_t(p[i]) << (8 * (bytes - 1 - i));
      auto channel = [&](uint32_t m) { return uint8_t((v & m) >> std::countr_zero(m)); };
      out.SetPixel(int32_t(x), int32_t(y),
                   RGBColor(channel(masks[0]), channel(masks[1]), channel(masks[2])));
    }
  return out;
}

TRect XwininfoRect(const std::string& windowId) {
  const std::string info = Run("xwininfo -id " + windowId);
  const int x = std::stoi(Field(info, "Absolute upper-left X:"));
  const int y = std::stoi(Field(info, "Absolute upper-left Y:"));
  const int width = std::stoi(Field(info, "Width:"));
  const int height = std::stoi(Field(info, "Height:"));
  const int border = std::stoi(Field(info, "Border width:"));
  // xwininfo gives the corner outside the border, so both borders add to the size: x 10, width
  // 100, border 1 make a right edge of 112, one past the last pixel.
  return {x, y, x + width + 2 * border, y + height + 2 * border};
}

// Climbs until the parent is the root, which finds the window manager's frame. A window directly
// under the root comes back as the same text, so callers can compare the strings.
std::string TopLevelOf(const std::string& windowId) {
  std::string id = windowId;
  for (int depth = 0; depth < 20; ++depth) {
    const std::string tree = Run("xwininfo -tree -id " + id);
    std::string root = Field(tree, "Root window id:");
    std::string parent = Field(tree, "Parent window id:");
    // The id is followed by the window's name, so everything from the first space on is dropped.
    root = root.substr(0, root.find(' '));
    parent = parent.substr(0, parent.find(' '));
    if (parent == root) return id;
    id = parent;
  }
  throw std::runtime_error("no top-level window above " + windowId);
}

}  // namespace xtest
